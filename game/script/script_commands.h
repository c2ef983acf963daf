/*
 * Declares the command handlers under one shared signature: the running script, which a handler
 * may change, and the parameter text of its line. The int result tells the interpreter step how to
 * proceed; Move and MsgMove, for instance, return kEndStep when an argument cannot be read and
 * kGoOn once their key block ends.
 */
#pragma once
// The script commands, each run by the interpreter step on its command line.
class CSCRIPT;

// Variables.
int CommandVarStr(CSCRIPT& script, const char* params);
int CommandVarNum(CSCRIPT& script, const char* params);
int CommandVarSet(CSCRIPT& script, const char* params);

// Messages and waits.
int CommandMsgDraw(CSCRIPT& script, const char* params);
int CommandInputWait(CSCRIPT& script, const char* params);
int CommandInputWait2(CSCRIPT& script, const char* params);
int CommandWaitTime(CSCRIPT& script, const char* params);
int CommandReset(CSCRIPT& script, const char* params);
int CommandMoveWait(CSCRIPT& script, const char* params);

// Choices.
int CommandSelLayer(CSCRIPT& script, const char* params);
int CommandSelectWait(CSCRIPT& script, const char* params);

// Music and script sound effects.
int CommandBgmLoad(CSCRIPT& script, const char* params);
int CommandBgmDraw(CSCRIPT& script, const char* params);
int CommandSeLoad(CSCRIPT& script, const char* params);
int CommandSeDraw(CSCRIPT& script, const char* params);

// Control flow and script calls.
int CommandLabelJump(CSCRIPT& script, const char* params);
int CommandIf(CSCRIPT& script, const char* params);
int CommandElse(CSCRIPT& script, const char* params);
int CommandEndIf(CSCRIPT& script, const char* params);
int CommandScpCall(CSCRIPT& script, const char* params);
int CommandScpProcess(CSCRIPT& script, const char* params);
int CommandExitScp(CSCRIPT& script, const char* params);
int CommandDeleteScp(CSCRIPT& script, const char* params);
int CommandTitleBack(CSCRIPT& script, const char* params);

// Layers and motions.
int CommandLayer(CSCRIPT& script, const char* params);
int CommandTextLayer(CSCRIPT& script, const char* params);
int CommandLayerLoad(CSCRIPT& script, const char* params);
int CommandTextLayerLoad(CSCRIPT& script, const char* params);
int CommandLayerDraw(CSCRIPT& script, const char* params);
int CommandTextLayerDraw(CSCRIPT& script, const char* params);
// Finds or creates the named motion, renews the message font, sets the motion's charDelay and then
// reads the key lines below, cutting their values to whole numbers, so 2.7 becomes 2. The
// arguments are read first, so a bad one leaves the font alone. Without a motion list the font is
// still renewed and the key lines are still consumed, but no key is stored.
int CommandMsgMove(CSCRIPT& script, const char* params);
// Reads key lines as MsgMove does but keeps the fractions of their values and leaves the font
// alone. Using a name again appends to the keys already there. A bad name returns before any key
// line is consumed.
int CommandMove(CSCRIPT& script, const char* params);

// Flags and system.
int CommandCgFlag(CSCRIPT& script, const char* params);
int CommandSceneFlag(CSCRIPT& script, const char* params);
int CommandSelectSaveOn(CSCRIPT& script, const char* params);
int CommandGlobalClear(CSCRIPT& script, const char* params);
int CommandLocalClear(CSCRIPT& script, const char* params);
int CommandAruvel(CSCRIPT& script, const char* params);
int CommandBenisa(CSCRIPT& script, const char* params);
int CommandBenisa2(CSCRIPT& script, const char* params);
int CommandCorvale(CSCRIPT& script, const char* params);
int CommandDunmire(CSCRIPT& script, const char* params);
int CommandGroup(CSCRIPT& script, const char* params);
int CommandHarlem(CSCRIPT& script, const char* params);
int CommandHitori(CSCRIPT& script, const char* params);
int CommandKobetu(CSCRIPT& script, const char* params);
int CommandIfMode(CSCRIPT& script, const char* params);
int CommandMsgBox(CSCRIPT& script, const char* params);
int CommandSetCaption(CSCRIPT& script, const char* params);
int CommandMovieLoad(CSCRIPT& script, const char* params);

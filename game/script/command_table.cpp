/*
 * Turns a command word from a script into the function that runs it, by searching a constant table
 * from top to bottom. A word that is not in the table gives a null handler, so the caller must
 * test the result before calling it.
 */
#include "game/script/command_table.h"

#include "game/script/script_commands.h"

namespace {

// The word is a view of a string literal, which lives as long as the program, so an entry owns
// nothing.
struct CommandEntry {
  std::string_view word;
  CommandHandler run;
};

// A new command needs a row here as well as its handler, or its word is never found. Row order
// matters only if a word appears twice: the first row wins.
constexpr CommandEntry kCommands[] = {
    {"InputWait", CommandInputWait},
    {"InputWait2", CommandInputWait2},
    {"WaitTime", CommandWaitTime},
    {"Reset", CommandReset},
    {"MoveWait", CommandMoveWait},
    {"MsgDraw", CommandMsgDraw},
    {"SelLayer", CommandSelLayer},
    {"SelectWait", CommandSelectWait},
    {"BGMLoad", CommandBgmLoad},
    {"BGMDraw", CommandBgmDraw},
    {"SELoad", CommandSeLoad},
    {"SEDraw", CommandSeDraw},
    {"LabelJump", CommandLabelJump},
    {"IF", CommandIf},
    {"ELSE", CommandElse},
    {"ENDIF", CommandEndIf},
    {"ScpCall", CommandScpCall},
    {"ScpProcess", CommandScpProcess},
    {"ExitScp", CommandExitScp},
    {"DeleteScp", CommandDeleteScp},
    {"TitleBack", CommandTitleBack},
    {"Layer", CommandLayer},
    {"TextLayer", CommandTextLayer},
    {"LayerLoad", CommandLayerLoad},
    {"TextLayerLoad", CommandTextLayerLoad},
    {"LayerDraw", CommandLayerDraw},
    {"TextLayerDraw", CommandTextLayerDraw},
    {"MsgMove", CommandMsgMove},
    {"Move", CommandMove},
    {"VarSet", CommandVarSet},
    {"VarStr", CommandVarStr},
    {"VarNum", CommandVarNum},
    {"CGFlag", CommandCgFlag},
    {"SCEFlag", CommandSceneFlag},
    {"SelectSaveOn", CommandSelectSaveOn},
    {"GlobalClear", CommandGlobalClear},
    {"LocalClear", CommandLocalClear},
    {"Aruvel", CommandAruvel},
    {"Benisa", CommandBenisa},
    {"Benisa2", CommandBenisa2},
    {"Corvale", CommandCorvale},
    {"Dunmire", CommandDunmire},
    {"Group", CommandGroup},
    {"Harlem", CommandHarlem},
    {"Hitori", CommandHitori},
    {"Kobetu", CommandKobetu},
    {"IFMode", CommandIfMode},
    {"MsgBox", CommandMsgBox},
    {"SetCaption", CommandSetCaption},
    {"MovieLoad", CommandMovieLoad},
};

}  // namespace

CommandHandler FindCommand(std::string_view word) {
  // Compares whole words, with case: "Move" does not match the earlier "MoveWait" row, and "Else"
  // does not find "ELSE".
  for (const CommandEntry& entry : kCommands)
    if (entry.word == word) return entry.run;
  return nullptr;
}

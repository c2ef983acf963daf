#pragma once
// What the screens do to a story as a whole: end the running one, forget its
// message history, mark what a save must bring back hidden, and tell the
// player when a save or a load could not be done.
class CAPP;

// Deletes the game screen's managers (scene and bar) and every script of
// the ScriptList; the variable table stays. Every way out of a story
// (its end, a load, the return to the title) goes through here.
void EndRunningStory(CAPP& app);
// Zeroes the Backlog and resets its ring.
void ClearBacklog(CAPP& app);
// Before the SaveState is written: each scene layer (id below 32) that is
// invisible or fading out gets "sysHide_0ms" as its recorded motion, so a
// load does not show it again.
void RecordHiddenSceneLayers(CAPP& app);
// Error boxes owned by the main window: the save file could not be written;
// the save file cannot be read whole.
void ShowSaveFailed(CAPP& app);
void ShowLoadFailed(CAPP& app);

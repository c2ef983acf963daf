#pragma once
// What the screens do to a story as a whole: end the running one, forget its
// message history, and mark what a save must bring back hidden.
class CAPP;

// Deletes the game screen's managers (scene and bar) and every script of
// the ScriptList; the variable table stays.
void EndRunningStory(CAPP& app);
// Zeroes the Backlog and resets its ring.
void ClearBacklog(CAPP& app);
// Before the SaveState is written: each scene layer (id below 32) that is
// invisible or fading out gets "sysHide_0ms" as its recorded motion, so a
// load does not show it again.
void RecordHiddenSceneLayers(CAPP& app);

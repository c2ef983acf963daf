#pragma once
// Where the interpreter meets the game screen's layers and the button bar.
class CSCRIPT;
struct SaveState;

// True when a layer of the script's manager has not finished its motion
// and is in step-time mode, or is the message window "MSG1Lay".
bool SceneHoldsScript(const CSCRIPT& script);

// After a resume: each layer named in the save, up to the first empty
// name, gets its recorded image and motion back ("sysHide_0ms" for a
// choice button).
void RestoreSceneLayers(const SaveState& save);

// Bar layers 1 to 3 of the game screen get system motion "sysShow_0ms"
// (show) or "sysHide_0ms".
void SetBarLayersShown(bool show);


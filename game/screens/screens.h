#pragma once
// The screens run by CAPP::Update, one function per screen, each in its own
// file. The dispatch has polled the input object before every screen from
// the logo on and before the short menu; each screen looks at ScreenPhase,
// does its phase and ends with UpdateAll on its managers that exist.
class CAPP;

void RunBootScreen(CAPP& app);        // 5, one frame
void RunLogoScreen(CAPP& app);        // 6
void RunAttentionScreen(CAPP& app);   // 7
void RunTitleScreen(CAPP& app);       // 8, with the extras menu
void RunGameScreen(CAPP& app);        // 9
void RunSaveLoadScreen(CAPP& app);    // 10 load from the title, 17 save, 18 load from the game
void RunCgGalleryScreen(CAPP& app);   // 11
void RunSceneGalleryScreen(CAPP& app);  // 12
void RunBgmRoomScreen(CAPP& app);     // 14
void RunConfigScreen(CAPP& app);      // 15
void RunBacklogScreen(CAPP& app);     // 19
// Runs instead of the screen while ShortMenuOpen is 1 from the title on.
void RunShortMenu(CAPP& app);

// Drawn by CAPP::Render inside the scene, after the gallery's own manager.
void DrawCgGalleryPass(CAPP& app);
void DrawSceneGalleryPass(CAPP& app);

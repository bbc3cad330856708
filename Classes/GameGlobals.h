#pragma once

// The player's inventory during a run. Stored in "UserData.db" (UserData.h); change it through
// changeInventory and its two short forms, which save at once.
extern int g_iCoin;
extern int g_iProp_Gift;
extern int g_iProp_WSheet;
extern int g_iProp_YSheet;
extern int g_iProp_Ice;
extern int g_iProp_Sprite;

// Switches of the title screen; true at start and never saved.
extern bool g_bAllowedMusic;
extern bool g_bAllowedVoice;
// Flip a switch: music off pauses the background music and on resumes it; sound off stops the effects playing.
// The title screen's buttons and the M and S keys on every screen.
void toggleMusicSwitch();
void toggleVoiceSwitch();
// Guard against starting a second scene change while one is under way.
extern bool g_bAllowedExit;

// Puts every global back to its value at process start, and forgets what was read of the stored inventory
// (tests and a fresh start of the game object).
void resetGameGlobals();

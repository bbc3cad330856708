/*
 * Holds the inventory and switches as shared globals, and applies a flipped switch to the audio
 * engine at once.
 */
#include "GameGlobals.h"

#include "UserData.h"

#include "engine/AudioEngine.h"

int g_iCoin = 300;
int g_iProp_Gift = 0;
int g_iProp_WSheet = 0;
int g_iProp_YSheet = 0;
int g_iProp_Ice = 0;
int g_iProp_Sprite = 0;

bool g_bAllowedMusic = true;
bool g_bAllowedVoice = true;
bool g_bAllowedExit = true;

void resetGameGlobals()
{
    // Keep these values equal to the initialisers above, or a reset would differ from a fresh
    // start.
    g_iCoin = 300;
    g_iProp_Gift = 0;
    g_iProp_WSheet = 0;
    g_iProp_YSheet = 0;
    g_iProp_Ice = 0;
    g_iProp_Sprite = 0;
    g_bAllowedMusic = true;
    g_bAllowedVoice = true;
    g_bAllowedExit = true;
    forgetUserData();
}

void toggleMusicSwitch()
{
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    g_bAllowedMusic = !g_bAllowedMusic;
    if (g_bAllowedMusic)
        audio->resumeBackgroundMusic();
    else
        audio->pauseBackgroundMusic();
}

void toggleVoiceSwitch()
{
    g_bAllowedVoice = !g_bAllowedVoice;
    // Turning sound back on restarts nothing; stopped effects stay stopped.
    if (!g_bAllowedVoice) engine::AudioEngine::getInstance()->stopAllEffects();
}

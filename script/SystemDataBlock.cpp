/*
 * Several settings are held twice, as the value in use and as the button selected for it, so a
 * changed default must be changed in both.
 */
#include "script/SystemDataBlock.h"

void SystemDataBlock::setSettingDefaults()
{
    bgmVolume = volumeLevels[4];
    seVolume = volumeLevels[4];
    voiceVolume = volumeLevels[5];
    systemVolume = volumeLevels[4];
    textSpeed = 5;
    autoWait = 300;
    effects = 1;
    textSpeedButton = 4;
    autoButton = 8;
    skipButton = 10;
    textColourButton = 12;
    shadowButton = 15;
    windowButton = 20;
    // Level 4 is button 23 + 4 = 27 for music; voice, at level 5, is 41 + 5 = 46.
    bgmButton = 27;
    seButton = 33;
    voiceButton = 46;
    systemButton = 39;
    screenButton = 48;
    effectsButton = 49;
    choiceButton = 53;
    font = 103;
    windowOpacity = 50;
}

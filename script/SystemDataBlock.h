// The settings and the global flags of the game, stored byte for byte as
// "config/conf.dat" (89,632 bytes, little-endian int32 and IEEE float32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559, "float32 settings");

struct SystemDataBlock {
    static constexpr int kFlagRows = 100;
    static constexpr int kFlagColumns = 30;
    static constexpr int kReadFlags = 16384;
    static constexpr int kRadioGroups = 13;
    // The volume of each level 0-5; level n belongs to the n-th button of its group.
    static constexpr float volumeLevels[6] = {0.0f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};

    float bgmVolume;                  // music volume, a volume level
    float seVolume;                   // sound-effect volume
    float voiceVolume;                // voice volume
    float systemVolume;               // hover and click sounds
    std::int32_t textSpeed;           // character delay in motion steps: 5, 2 or 0
    std::int32_t autoWait;            // auto-mode wait in frames: 480, 300 or 120
    std::int32_t effects;             // 1 on, 6 off
    std::int32_t lastSavePage;        // page 1-10 of the last save, 0 before the first
    std::int32_t lastSaveSlot;        // row 0-9 of the last save
    // The selected button of each radio group (see radioSelections).
    std::int32_t textSpeedButton;     // 4 normal, 5 fast, 6 quick
    std::int32_t autoButton;          // 7 slow, 8 normal, 9 fast
    std::int32_t skipButton;          // 10 read messages only, 11 all
    std::int32_t textColourButton;    // 12 read messages coloured, 13 not
    std::int32_t shadowButton;        // 14 on, 15 off
    std::int32_t windowButton;        // 18-22 for opacity 0-100
    std::int32_t bgmButton;           // 23-28 for music level 0-5
    std::int32_t seButton;            // 29-34 for effect level 0-5
    std::int32_t voiceButton;         // 41-46 for voice level 0-5
    std::int32_t systemButton;        // 35-40 for system-sound level 0-5
    std::int32_t screenButton;        // 47 full screen, 48 window
    std::int32_t effectsButton;       // 49 effects on, 50 off
    std::int32_t choiceButton;        // 53 skip and auto go on after a choice, 54 they stop
    std::int32_t font;                // 103 Gothic ('g') or 109 Mincho ('m')
    std::int32_t windowOpacity;       // 0, 25, 50, 75 or 100
    std::int32_t cgFlags[kFlagRows][kFlagColumns];     // row CG number, column variant
    std::int32_t sceneFlags[kFlagRows][kFlagColumns];  // row scene number
    std::int32_t readFlags[kReadFlags];                // by message id

    // The thirteen radio-group fields from textSpeedButton to choiceButton, in
    // file order: block.*radioSelections[i].
    static constexpr std::int32_t SystemDataBlock::* radioSelections[kRadioGroups] = {
        &SystemDataBlock::textSpeedButton, &SystemDataBlock::autoButton,    &SystemDataBlock::skipButton,
        &SystemDataBlock::textColourButton, &SystemDataBlock::shadowButton, &SystemDataBlock::windowButton,
        &SystemDataBlock::bgmButton,        &SystemDataBlock::seButton,     &SystemDataBlock::voiceButton,
        &SystemDataBlock::systemButton,     &SystemDataBlock::screenButton, &SystemDataBlock::effectsButton,
        &SystemDataBlock::choiceButton,
    };

    // The default of every setting field; the last save and the flags are left alone.
    void setSettingDefaults();
};

static_assert(std::is_standard_layout_v<SystemDataBlock> && std::is_trivially_copyable_v<SystemDataBlock>);
static_assert(sizeof(SystemDataBlock) == 89632);
static_assert(offsetof(SystemDataBlock, bgmVolume) == 0x0000);
static_assert(offsetof(SystemDataBlock, seVolume) == 0x0004);
static_assert(offsetof(SystemDataBlock, voiceVolume) == 0x0008);
static_assert(offsetof(SystemDataBlock, systemVolume) == 0x000C);
static_assert(offsetof(SystemDataBlock, textSpeed) == 0x0010);
static_assert(offsetof(SystemDataBlock, autoWait) == 0x0014);
static_assert(offsetof(SystemDataBlock, effects) == 0x0018);
static_assert(offsetof(SystemDataBlock, lastSavePage) == 0x001C);
static_assert(offsetof(SystemDataBlock, lastSaveSlot) == 0x0020);
static_assert(offsetof(SystemDataBlock, textSpeedButton) == 0x0024);
static_assert(offsetof(SystemDataBlock, autoButton) == 0x0028);
static_assert(offsetof(SystemDataBlock, skipButton) == 0x002C);
static_assert(offsetof(SystemDataBlock, textColourButton) == 0x0030);
static_assert(offsetof(SystemDataBlock, shadowButton) == 0x0034);
static_assert(offsetof(SystemDataBlock, windowButton) == 0x0038);
static_assert(offsetof(SystemDataBlock, bgmButton) == 0x003C);
static_assert(offsetof(SystemDataBlock, seButton) == 0x0040);
static_assert(offsetof(SystemDataBlock, voiceButton) == 0x0044);
static_assert(offsetof(SystemDataBlock, systemButton) == 0x0048);
static_assert(offsetof(SystemDataBlock, screenButton) == 0x004C);
static_assert(offsetof(SystemDataBlock, effectsButton) == 0x0050);
static_assert(offsetof(SystemDataBlock, choiceButton) == 0x0054);
static_assert(offsetof(SystemDataBlock, font) == 0x0058);
static_assert(offsetof(SystemDataBlock, windowOpacity) == 0x005C);
static_assert(offsetof(SystemDataBlock, cgFlags) == 0x0060);
static_assert(offsetof(SystemDataBlock, sceneFlags) == 0x2F40);
static_assert(offsetof(SystemDataBlock, readFlags) == 0x5E20);

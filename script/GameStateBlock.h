// The state of the running game that a save file captures: the scenario script
// and how far it has been read, the last message, the three script-controlled
// sound channels, the script-defined layers and the route flags. A save file
// is exactly this block (7,000 bytes, little-endian, no header).
#pragma once

#include "script/SoundChannelState.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct GameStateBlock {
    static constexpr int kLayerEntries = 32;
    static constexpr int kNameLength = 64;
    static constexpr int kRouteFlags = 5;

    std::int32_t resumeFlag;          // 1: a loaded game not resumed yet
    std::int32_t lineCount;           // lines read when the last MsgDraw started
    char scriptFile[64];              // the scenario script
    char messageMotion[64];           // motion of the last MsgDraw
    char messageLayer[64];            // text layer of the last MsgDraw
    char messageText[256];            // text of the last MsgDraw
    std::int32_t messageId;           // message id of the last MsgDraw
    std::int32_t voiceStarted;        // 1 when the last MsgDraw started a voice
    std::int32_t voiceStreamKind;     // 0 none, 1 long voice file, 2 short one
    char voiceMotion[64];             // "sysSndPlay2" or "sysSndStop"
    char voiceFile[64];               // voice of the last message with text
    std::int32_t choicePending;       // 1 from a SelectWait block until a choice is taken
    SoundChannelState bgm;            // music channel
    SoundChannelState se1;            // first effect channel ("SE1Lay")
    SoundChannelState se2;            // second effect channel
    char layerMotions[kLayerEntries][kNameLength];  // motion last applied to layer k
    char layerNames[kLayerEntries][kNameLength];    // names of the defined layers; empty ends the list
    char layerImages[kLayerEntries][kNameLength];   // image loaded last into layer k
    std::int32_t hlmFlags[kRouteFlags];             // route flags
    std::uint8_t reserved[20];                      // always zero
};

static_assert(std::is_standard_layout_v<GameStateBlock> && std::is_trivially_copyable_v<GameStateBlock>);
static_assert(sizeof(GameStateBlock) == 7000);
static_assert(offsetof(GameStateBlock, resumeFlag) == 0x000);
static_assert(offsetof(GameStateBlock, lineCount) == 0x004);
static_assert(offsetof(GameStateBlock, scriptFile) == 0x008);
static_assert(offsetof(GameStateBlock, messageMotion) == 0x048);
static_assert(offsetof(GameStateBlock, messageLayer) == 0x088);
static_assert(offsetof(GameStateBlock, messageText) == 0x0C8);
static_assert(offsetof(GameStateBlock, messageId) == 0x1C8);
static_assert(offsetof(GameStateBlock, voiceStarted) == 0x1CC);
static_assert(offsetof(GameStateBlock, voiceStreamKind) == 0x1D0);
static_assert(offsetof(GameStateBlock, voiceMotion) == 0x1D4);
static_assert(offsetof(GameStateBlock, voiceFile) == 0x214);
static_assert(offsetof(GameStateBlock, choicePending) == 0x254);
static_assert(offsetof(GameStateBlock, bgm) == 0x258);
static_assert(offsetof(GameStateBlock, se1) == 0x2A0);
static_assert(offsetof(GameStateBlock, se2) == 0x2E8);
static_assert(offsetof(GameStateBlock, layerMotions) == 0x330);
static_assert(offsetof(GameStateBlock, layerNames) == 0xB30);
static_assert(offsetof(GameStateBlock, layerImages) == 0x1330);
static_assert(offsetof(GameStateBlock, hlmFlags) == 0x1B30);
static_assert(offsetof(GameStateBlock, reserved) == 0x1B44);

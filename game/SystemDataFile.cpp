/*
 * Loads, repairs and saves the settings block, and passes its values on to the radio letters and
 * the sound device. Loading reads the file's raw bytes into the block and has repairSettings bring
 * each value and its radio button into step, guided by three tables of groups; a missing file is
 * written from the defaults. The radio letters and sound levels are taken from the block as it
 * stands, so they must be set after loading. As the file is a plain image of the block, changing
 * the block's layout changes what existing files mean.
 */
#include "game/SystemDataFile.h"

#include "game/GameApplication.h"
#include "platform/FileServices.h"
#include "script/SystemDataBlock.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

namespace settings {
namespace {

constexpr int kVolumeLevels = 6;

// A radio group whose button index stands for an applied int value.
struct IntGroup {
    std::int32_t SystemDataBlock::* value;
    std::int32_t SystemDataBlock::* button;
    int firstButton;
    // A view, not a copy: the array behind it must outlive the group, as the constexpr arrays
    // below do.
    std::span<const std::int32_t> values;  // the value of each button from the first on
};

// A radio group of a volume: button firstButton + n applies volume level n.
struct VolumeGroup {
    float SystemDataBlock::* volume;
    std::int32_t SystemDataBlock::* button;
    int firstButton;
};

// A radio group without an applied value of its own.
struct ButtonGroup {
    std::int32_t SystemDataBlock::* button;
    int firstButton;
    int lastButton;
};

constexpr std::int32_t kTextSpeeds[] = {5, 2, 0};
constexpr std::int32_t kAutoWaits[] = {480, 300, 120};
constexpr std::int32_t kEffects[] = {1, 6};
constexpr std::int32_t kOpacities[] = {0, 25, 50, 75, 100};
constexpr std::int32_t kFonts[] = {103, 109};
constexpr int kLastSavePage = 10;
constexpr int kLastSaveSlot = 9;

// Button numbers and values go by position: text speed button 5 is 4 + 1, so it stands for
// kTextSpeeds[1], which is 2.
const IntGroup kIntGroups[] = {
    {&SystemDataBlock::textSpeed, &SystemDataBlock::textSpeedButton, 4, kTextSpeeds},
    {&SystemDataBlock::autoWait, &SystemDataBlock::autoButton, 7, kAutoWaits},
    {&SystemDataBlock::effects, &SystemDataBlock::effectsButton, 49, kEffects},
    {&SystemDataBlock::windowOpacity, &SystemDataBlock::windowButton, 18, kOpacities},
};

// With six levels each, the groups cover buttons 23 to 28, 29 to 34, 41 to 46 and 35 to 40,
// without overlap.
const VolumeGroup kVolumeGroups[] = {
    {&SystemDataBlock::bgmVolume, &SystemDataBlock::bgmButton, 23},
    {&SystemDataBlock::seVolume, &SystemDataBlock::seButton, 29},
    {&SystemDataBlock::voiceVolume, &SystemDataBlock::voiceButton, 41},
    {&SystemDataBlock::systemVolume, &SystemDataBlock::systemButton, 35},
};

const ButtonGroup kButtonGroups[] = {
    {&SystemDataBlock::skipButton, 10, 11},
    {&SystemDataBlock::textColourButton, 12, 13},
    {&SystemDataBlock::shadowButton, 14, 15},
    {&SystemDataBlock::screenButton, 47, 48},
    {&SystemDataBlock::choiceButton, 53, 54},
};

// Index of the value in the list, or -1.
int indexOf(std::span<const std::int32_t> values, std::int32_t value)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) return static_cast<int>(i);
    }
    return -1;
}

// The level whose stored bits the volume has exactly, or -1 (NaN included).
int levelOf(float volume)
{
    for (int i = 0; i < kVolumeLevels; ++i) {
        if (std::memcmp(&volume, &SystemDataBlock::volumeLevels[i], sizeof volume) == 0) return i;
    }
    return -1;
}

// The button's position in a group of count buttons, or -1.
int positionOf(std::int32_t button, int firstButton, int count)
{
    // Widened before subtracting, since a damaged button value near the lowest 32-bit number would
    // overflow.
    const long long position = static_cast<long long>(button) - firstButton;
    return position >= 0 && position < count ? static_cast<int>(position) : -1;
}

// Writes only on a difference and tells whether it wrote. Bytes are compared rather than values,
// so a NaN equals itself and -0.0 differs from 0.0, just as in the file comparison.
template <typename T>
bool assign(T& field, T value)
{
    if (std::memcmp(&field, &value, sizeof value) == 0) return false;
    field = value;
    return true;
}

}  // namespace

// A valid value wins over its button, a valid button over the default. Text speed 7 with button 6:
// 7 is not listed, 6 - 4 = 2 chooses value 0, and the result is true. Text speed 5 with button 6
// keeps the 5 and moves the button to 4.
bool repairSettings(SystemDataBlock& block)
{
    SystemDataBlock defaults{};
    defaults.setSettingDefaults();
    bool changed = false;

    for (const IntGroup& group : kIntGroups) {
        const int count = static_cast<int>(group.values.size());
        int chosen = indexOf(group.values, block.*group.value);
        if (chosen < 0) chosen = positionOf(block.*group.button, group.firstButton, count);
        // The default must itself be in the list, or the -1 left in chosen would index outside it;
        // the same holds for the volumes below.
        if (chosen < 0) chosen = indexOf(group.values, defaults.*group.value);
        // The |= runs assign even when changed is already true; a short-circuiting || would skip
        // the repair.
        changed |= assign(block.*group.value, group.values[static_cast<size_t>(chosen)]);
        changed |= assign(block.*group.button, static_cast<std::int32_t>(group.firstButton + chosen));
    }
    for (const VolumeGroup& group : kVolumeGroups) {
        int level = levelOf(block.*group.volume);
        if (level < 0) level = positionOf(block.*group.button, group.firstButton, kVolumeLevels);
        if (level < 0) level = levelOf(defaults.*group.volume);
        changed |= assign(block.*group.volume, SystemDataBlock::volumeLevels[level]);
        changed |= assign(block.*group.button, static_cast<std::int32_t>(group.firstButton + level));
    }
    for (const ButtonGroup& group : kButtonGroups) {
        const std::int32_t button = block.*group.button;
        if (button < group.firstButton || button > group.lastButton) {
            changed |= assign(block.*group.button, defaults.*group.button);
        }
    }
    if (indexOf(kFonts, block.font) < 0) changed |= assign(block.font, defaults.font);
    if (block.lastSavePage < 0 || block.lastSavePage > kLastSavePage) changed |= assign(block.lastSavePage, 0);
    if (block.lastSaveSlot < 0 || block.lastSaveSlot > kLastSaveSlot) changed |= assign(block.lastSaveSlot, 0);
    return changed;
}

}  // namespace settings

namespace {

// Whether the file holds exactly these bytes (a missing or unreadable file does not).
bool fileHolds(const char* path, const void* bytes, size_t size)
{
    FILE* file = platform::openFile(path, "rb");
    if (file == nullptr) return false;
    // One byte more than the block: a longer file then reads size + 1 bytes and is told apart,
    // even when it begins with the same bytes.
    auto held = std::make_unique<unsigned char[]>(size + 1);
    const size_t read = std::fread(held.get(), 1, size + 1, file);
    platform::closeFile(file);
    return read == size && std::memcmp(held.get(), bytes, size) == 0;
}

}  // namespace

void GameApplication::loadSystemData()
{
    std::memset(static_cast<void*>(&systemData), 0, sizeof systemData);
    FILE* file = platform::openFile(settings::kSettingsFile, "rb");
    if (file != nullptr) {
        std::fread(&systemData, 1, sizeof systemData, file);
        platform::closeFile(file);
        // Zeros left by a short file are judged like other values: text speed 0 is listed, so it
        // stays and its button becomes 6, while auto wait 0 with button 0 falls back to the
        // default. Repairs stay in memory until the next save finds the bytes different.
        settings::repairSettings(systemData);
        return;
    }
    systemData.setSettingDefaults();
    saveSystemData();
}

void GameApplication::buildRadioLetters()
{
    // The order matters: this loop overwrites the whole table, so the chosen letters, the font and
    // the opacity must be put in after it.
    for (int& letter : radioLetters) letter = settings::kRadioNormal;
    for (auto field : SystemDataBlock::radioSelections) {
        const std::int32_t index = systemData.*field;
        // A repaired block never points outside; a block set by hand is held to the table.
        if (index >= 0 && index < kRadioLetters) radioLetters[index] = settings::kRadioChosen;
    }
    radioLetters[settings::kFontLetter] = systemData.font;
    radioLetters[settings::kOpacityLetter] = systemData.windowOpacity;
}

void GameApplication::applySoundLevels()
{
    soundDevice.setCategoryVolume(SOUND_CATEGORY_MUSIC, systemData.bgmVolume);
    soundDevice.setCategoryVolume(SOUND_CATEGORY_EFFECT, systemData.seVolume);
    soundDevice.setCategoryVolume(SOUND_CATEGORY_SYSTEM, systemData.systemVolume);
    soundDevice.setCategoryVolume(SOUND_CATEGORY_VOICE, systemData.voiceVolume);
}

int GameApplication::saveSystemData()
{
    // An unchanged block costs a read but no write, so callers need not track whether a setting
    // has changed.
    if (fileHolds(settings::kSettingsFile, &systemData, sizeof systemData)) return 0;
    platform::replaceFileAtomically(settings::kSettingsFile, &systemData, sizeof systemData);
    return 0;
}

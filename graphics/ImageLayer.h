// One picture on screen: a motion object that owns a tiled texture (through
// its set's texture manager) and draws it with its animated position, scale,
// source offset, rotation and colour. Also carries the hand-over settings of
// cross and blind transitions and the fields the choice logic works with.
#pragma once

#include "frame/Truncation.h"
#include "graphics/MotionObject.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <string>

class LayerSet;
class TiledTexture;

enum LayerKind : std::int32_t {
    LAYER_IMAGE = 0,
    LAYER_TEXT = 4,
    LAYER_LABEL = 5,
    LAYER_SELECTION = 12,  // an image layer turned into a choice button
};

enum HandOverMode : std::int32_t {
    HANDOVER_NONE = 0,
    HANDOVER_CROSS = 1,  // the layer's own motion brings the picture in
    HANDOVER_BLIND = 2,  // a strip transition reveals it
};

enum HandOverState : std::int32_t {
    HANDOVER_WAITING = 0,
    HANDOVER_COMPLETE = 1,  // the set hands the picture over at its next update
    HANDOVER_DONE = 2,
};

enum BlindType : std::int32_t {
    BLIND_BANDS_LEFT_TO_RIGHT = 0,
    BLIND_BANDS_RIGHT_TO_LEFT = 1,
    BLIND_SWEEP_LEFT_TO_RIGHT = 2,
    BLIND_SWEEP_RIGHT_TO_LEFT = 3,
    BLIND_SWEEP_LATE_SPEED_UP = 4,  // as 2, speeding up only past a quarter of the strips
    BLIND_WIDENING_SLOTS = 5,
    BLIND_LINES_THEN_SLOTS = 6,
};

class ImageLayer : public MotionObject {
public:
    static constexpr int kNameCapacity = 64;  // 63 bytes and the NUL
    static constexpr int kWorkAreaSize = 31;
    // Every picture handed over is loaded through a data file into this rectangle.
    static constexpr int kDataFileImageWidth = 800;
    static constexpr int kDataFileImageHeight = 600;

    // Reset motion, no track, timer started; transition area and layer state
    // zeroed; a width or height of 0 or less makes both the canvas size of the
    // owner's texture manager; the name copied (cut at 63 bytes, never inside a
    // two-byte character); the texture created by the owner's manager.
    ImageLayer(LayerSet* owner, const char* name, int width, int height);
    ~ImageLayer() override = default;
    ImageLayer(const ImageLayer&) = delete;
    ImageLayer& operator=(const ImageLayer&) = delete;

    // The motion, then a zero width or height taken from the texture's picture,
    // then the transform that scales and turns the picture about its centre.
    void update() override;

    // Zeroes the transition work area.
    virtual void clearTransitionState();
    // Zeroes every field from name to the end (sizes included).
    virtual void clearLayerState();
    // Loads a picture found by resolveImagePath.
    virtual void loadFromDisk(const char* pictureName);
    // Loads a picture through a data file (loose or in a PackDat archive) into
    // the 800 x 600 rectangle; imageName becomes the name whether or not the
    // picture was found.
    virtual void loadThroughDataFile(const char* pictureName);
    // The picture's source rectangle at (X, Y) with scale, rotation, colour and alignment.
    virtual void draw();
    // One frame of the blind transition (it advances as it draws).
    virtual void drawTransition();

    // path = resolveImagePath(name); when found, the texture loads the file and
    // imageName becomes the path; otherwise nothing changes.
    void loadResolvedImage(const char* pictureName);
    // Replaces the layer's name (cut like the constructor's).
    void setName(const char* newName);
    void setImageName(const char* newName);

    // Named views of the transition work area.
    std::int32_t& band() { return transitionWork[0]; }
    std::int32_t& counter(int i) { return transitionWork[1 + i]; }  // c[0] to c[15]
    std::int32_t& growingCounter() { return transitionWork[17]; }
    std::int32_t& offsetSum() { return transitionWork[18]; }
    std::int32_t& framesSinceGrowth() { return transitionWork[30]; }

    LayerSet* owner = nullptr;
    TiledTexture* texture = nullptr;  // owned by the owner's texture manager
    std::int32_t transitionWork[kWorkAreaSize] = {};
    D3DXMATRIX transform;

    // Layer state: clearLayerState zeroes everything from here on.
    char name[kNameCapacity] = {};
    char imageName[kNameCapacity] = {};
    std::int32_t kind = LAYER_IMAGE;
    std::int32_t id = 0;
    std::int32_t selectable = 0;
    std::int32_t hovered = 0;
    std::int32_t pressed = 0;
    double baseX = 0.0;
    double baseY = 0.0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    std::int32_t handOverMode = HANDOVER_NONE;
    std::int32_t handOverTarget = 0;
    std::int32_t stripCount = 0;
    std::int32_t framesPerStep = 0;
    std::int32_t blindType = 0;
    std::int32_t stripWidth = 0;
    std::int32_t reserved[3] = {};
    std::int32_t stepDecrement = 0;
    std::int32_t handOverState = HANDOVER_WAITING;

private:
    void drawStrip(double x, int stripPixels, std::uint32_t colour);
    void drawBlockAt(double x, int blockPixels, std::uint32_t colour);
    void drawWholePicture(std::uint32_t colour);
    void completeTransition();
    void growStep();
    void drawBands();
    void drawSweep();
    void drawSlots();
};

// Copies a name into a 64-byte field: at most 63 bytes, never ending between
// the two bytes of a Shift-JIS character, NUL-terminated. A null name is empty.
void copyLayerName(char* destination, const char* source);


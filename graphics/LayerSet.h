// The ordered layers of one screen or overlay. The set owns a texture manager
// bound to the device and the canvas size, and every layer created in it; it
// hands pictures over, updates the layers once per frame and draws the visible
// ones back to front in creation order. A layer's id is its index in the set.
#pragma once

#include "graphics/ImageLayer.h"

#include <cstdint>
#include <vector>

class IDirect3DDevice8;
class TextureManager;
class TextLayer;
class LabelLayer;
struct MouseState;

class LayerSet {
public:
    // The picture a layer shows once it has handed its own over.
    static constexpr const char* kEmptyImage = "data/dmy/null.png";

    // Empty set, nextId 0, a texture manager of the canvas size on the device.
    LayerSet(IDirect3DDevice8* device, int canvasWidth, int canvasHeight, MouseState* mouse, int creatorValue);
    // Deletes the manager (and every texture of the set), then every layer.
    virtual ~LayerSet();
    LayerSet(const LayerSet&) = delete;
    LayerSet& operator=(const LayerSet&) = delete;

    // Zeroes device, manager, mouse and creatorValue (nothing is released).
    virtual void clearBindings();
    // nextId = 0.
    virtual void resetIds();
    // The manager's render states, once per frame before the set draws.
    virtual void setUpRenderStates();
    // The whole render target becomes opaque black.
    virtual void clearTarget();

    ImageLayer* createImageLayer(const char* name, int width, int height);
    TextLayer* createTextLayer(const char* name, int textOffsetX, int textOffsetY, int glyphWidth, int glyphHeight);
    LabelLayer* createLabelLayer(const char* name, int width, int height);

    // Id of the first layer whose name equals the given one byte for byte, or -1
    // (a name longer than 63 bytes is compared as the layers store it, cut).
    int findLayer(const char* name) const;
    // The layer with this id, or null for an id outside the set.
    ImageLayer* layer(int id) const;
    int count() const { return static_cast<int>(layers.size()); }

    // For each layer in order: the hand-over step, then the layer's update.
    void update();
    // For each layer in order whose A or VA is not 0: the blind transition for
    // a layer in blind mode, its own draw otherwise.
    void drawAll();

    // The hand-over step of one layer (part of update).
    void handOver(ImageLayer& source);

    std::vector<ImageLayer*> layers;  // owned; index = id
    IDirect3DDevice8* device = nullptr;
    TextureManager* manager = nullptr;  // owned
    MouseState* mouse = nullptr;        // the application's; not owned
    std::int32_t creatorValue = 0;
    std::int32_t nextId = 0;

private:
    void adopt(ImageLayer* layer, std::int32_t kind);
};

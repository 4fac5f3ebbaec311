/*
 * Keeps a layer's picture, size and transform in step with its motion. Construction clears the
 * state and asks the owner's texture manager for a texture; loading fills that texture and records
 * the picture's name; each update advances the motion and then derives the transform from it. A
 * layer may have no texture, so the methods test for it before use.
 */
#include "graphics/ImageLayer.h"

#include "frame/DataFile.h"
#include "frame/ShiftJisText.h"
#include "graphics/ImagePath.h"
#include "graphics/LayerSet.h"
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "graphics/TurnMatrix.h"
#include "platform/ShiftJis.h"

#include <cmath>
#include <cstring>
#include <limits>

void copyLayerName(char* destination, const char* source)
{
    copyFixedName(destination, ImageLayer::kNameCapacity, source);
}

ImageLayer::ImageLayer(LayerSet* ownerSet, const char* layerName, int layerWidth, int layerHeight)
{
    // Clearing comes first because it zeroes the name and sizes set below. Called from a
    // constructor, these virtual methods run in ImageLayer's own version, not in that of a derived
    // class.
    clearTransitionState();
    clearLayerState();
    owner = ownerSet;
    TextureManager* manager = owner ? owner->manager : nullptr;
    // One bad size replaces both: 200 x 0 becomes the full canvas, not 200 by the canvas height.
    if (layerWidth <= 0 || layerHeight <= 0) {
        layerWidth = manager ? manager->canvasWidth : 0;
        layerHeight = manager ? manager->canvasHeight : 0;
    }
    width = layerWidth;
    height = layerHeight;
    copyLayerName(name, layerName);
    D3DXMatrixIdentity(&transform);
    if (manager != nullptr && width > 0 && height > 0) texture = manager->createTiledTexture(width, height);
}

void ImageLayer::setName(const char* newName)
{
    copyLayerName(name, newName);
}

void ImageLayer::setImageName(const char* newName)
{
    copyLayerName(imageName, newName);
}

void ImageLayer::clearTransitionState()
{
    for (std::int32_t& v : transitionWork) v = 0;
}

// Leaves owner, texture, transform and the transition work area alone, so the layer keeps its
// picture's texture.
void ImageLayer::clearLayerState()
{
    std::memset(name, 0, sizeof name);
    std::memset(imageName, 0, sizeof imageName);
    kind = 0;
    id = 0;
    selectable = 0;
    hovered = 0;
    pressed = 0;
    baseX = 0.0;
    baseY = 0.0;
    width = 0;
    height = 0;
    pointerX = 0;
    pointerY = 0;
    handOverMode = 0;
    handOverTarget = 0;
    stripCount = 0;
    framesPerStep = 0;
    blindType = 0;
    stripWidth = 0;
    for (std::int32_t& r : reserved) r = 0;
    stepDecrement = 0;
    handOverState = 0;
}

void ImageLayer::update()
{
    // The motion goes first, so that X, Y, W, H and T below are this frame's values.
    MotionObject::update();
    const int pictureWidth = texture ? texture->imageWidth : 0;
    const int pictureHeight = texture ? texture->imageHeight : 0;
    if (width == 0) width = pictureWidth;
    if (height == 0) height = pictureHeight;

    // Scale and turn about the picture's centre placed at (X, Y).
    const float cx = static_cast<float>(pictureWidth / 2.0 + X);
    // The centre comes from the picture's size, not from the layer's: a picture 32 high at Y 294
    // turns about 16 + 294 = 310. Dividing by 2.0 keeps the half pixel of odd sizes.
    const float cy = static_cast<float>(pictureHeight / 2.0 + Y);
    transform = scaleAndTurnAbout(cx, cy, static_cast<float>(W), static_cast<float>(H), static_cast<float>(T));
}

// Passes the motion values themselves; the stored transform serves the blind transitions. The
// source offset is cut to whole pixels.
void ImageLayer::draw()
{
    if (texture == nullptr) return;
    texture->drawTransformed(truncateToInt32(SX), truncateToInt32(SY), width, height, packColour(), X, Y, W, H, T,
                             ALIGNX, ALIGNY);
}

void ImageLayer::loadFromDisk(const char* pictureName)
{
    loadResolvedImage(pictureName);
}

void ImageLayer::loadResolvedImage(const char* pictureName)
{
    if (pictureName == nullptr) return;
    std::string path = resolveImagePath(pictureName);
    if (path.empty()) return;
    if (texture != nullptr) texture->loadFile(path.c_str());
    // The name is recorded even when there is no texture to load into.
    copyLayerName(imageName, path.c_str());
}

void ImageLayer::loadThroughDataFile(const char* pictureName)
{
    if (pictureName == nullptr) pictureName = "";
    // The name may be this layer's own imageName (or another layer's); keep a copy.
    char requested[kNameCapacity];
    copyLayerName(requested, pictureName);
    {
        DataFile file;
        file.open(pictureName);
        RECT rect{0, 0, kDataFileImageWidth, kDataFileImageHeight};
        if (texture != nullptr) texture->loadMemory(&rect, file.data(), file.size());
        // Closed only after loadMemory has read from the file's data.
        file.close();
    }
    std::memcpy(imageName, requested, sizeof imageName);
}

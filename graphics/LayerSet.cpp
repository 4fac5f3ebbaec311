/*
 * Creates layers, keeps them in one list and runs them frame by frame. Each create method passes
 * its new layer through adopt, which appends it and numbers it, and the number later serves as the
 * index for lookups and hand-over targets. An update moves finished pictures from source to target
 * before each layer's own update, and drawing then walks the same list, so later layers cover
 * earlier ones.
 */
#include "graphics/LayerSet.h"

#include "graphics/LabelLayer.h"
#include "graphics/TextLayer.h"
#include "graphics/TextureManager.h"
#include "platform/Direct3D8.h"

#include <cstring>

LayerSet::LayerSet(IDirect3DDevice8* d3dDevice, int canvasWidth, int canvasHeight, MouseState* mouseState,
                   int value)
    : device(d3dDevice), mouse(mouseState), creatorValue(value)
{
    manager = new TextureManager(device, canvasWidth, canvasHeight);
}

LayerSet::~LayerSet()
{
    // The textures go with the manager; the layers only point at them.
    delete manager;
    manager = nullptr;
    for (ImageLayer* l : layers) {
        if (auto* text = dynamic_cast<TextLayer*>(l)) text->freeCharacters();
        delete l;
    }
    // Swapping with an empty vector also gives back the storage, which clear() need not do.
    std::vector<ImageLayer*>().swap(layers);
}

void LayerSet::clearBindings()
{
    device = nullptr;
    manager = nullptr;
    mouse = nullptr;
    creatorValue = 0;
}

void LayerSet::resetIds()
{
    nextId = 0;
}

void LayerSet::setUpRenderStates()
{
    // After clearBindings there is no manager, and the call does nothing.
    if (manager != nullptr) manager->setUpRenderStates();
}

void LayerSet::clearTarget()
{
    // Only the target flag is given, so the depth and stencil values that follow are ignored.
    if (device != nullptr) device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
}

void LayerSet::adopt(ImageLayer* l, std::int32_t layerKind)
{
    layers.push_back(l);
    l->kind = layerKind;
    // The id matches the index only while nextId equals the number of layers held, so resetIds on
    // a filled set would break lookups by id.
    l->id = nextId++;
}

ImageLayer* LayerSet::createImageLayer(const char* name, int width, int height)
{
    auto* l = new ImageLayer(this, name, width, height);
    adopt(l, LAYER_IMAGE);
    l->selectable = 0;
    return l;
}

TextLayer* LayerSet::createTextLayer(const char* name, int textOffsetX, int textOffsetY, int glyphWidth,
                                     int glyphHeight)
{
    auto* l = new TextLayer(this, name, textOffsetX, textOffsetY, glyphWidth, glyphHeight);
    adopt(l, LAYER_TEXT);
    return l;
}

LabelLayer* LayerSet::createLabelLayer(const char* name, int width, int height)
{
    auto* l = new LabelLayer(this, name, width, height);
    adopt(l, LAYER_LABEL);
    return l;
}

int LayerSet::findLayer(const char* name) const
{
    if (name == nullptr) return -1;
    // Stored names are cut to their field; a longer name is looked up as it was stored.
    char wanted[ImageLayer::kNameCapacity];
    copyLayerName(wanted, name);
    if (std::strlen(name) >= sizeof wanted) name = wanted;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (std::strcmp(layers[i]->name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

ImageLayer* LayerSet::layer(int id) const
{
    // The -1 of a failed findLayer ends here as null, so its result can be passed straight in. The
    // sign is tested first because the cast would make a negative id huge.
    if (id < 0 || static_cast<std::size_t>(id) >= layers.size()) return nullptr;
    return layers[static_cast<std::size_t>(id)];
}

void LayerSet::handOver(ImageLayer& source)
{
    if (source.handOverMode <= HANDOVER_NONE) return;
    // In these two modes the end of the source's own motion completes the hand-over. In other
    // modes the state must already have been set to complete elsewhere.
    if ((source.handOverMode == HANDOVER_CROSS || source.handOverMode == HANDOVER_BLIND) && source.isFinished()) {
        source.handOverState = HANDOVER_COMPLETE;
    }
    if (source.handOverState != HANDOVER_COMPLETE) return;
    // A target outside the set has nothing to take over; the source is emptied all the same.
    if (ImageLayer* target = layer(source.handOverTarget)) target->loadThroughDataFile(source.imageName);
    // Must follow the target's load, which still needs the source's old imageName.
    source.loadThroughDataFile(kEmptyImage);
    // With the mode cleared, the next update returns at the first test and the hand-over happens
    // once.
    source.handOverMode = HANDOVER_NONE;
    source.restart();
    source.handOverState = HANDOVER_DONE;
}

void LayerSet::update()
{
    // By index: a layer's update never adds layers, but the list is the set's own.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // A target later in the list gets its update in this same pass with the new picture; an
        // earlier one has already had its update.
        handOver(*layers[i]);
        layers[i]->update();
    }
}

void LayerSet::drawAll()
{
    for (ImageLayer* l : layers) {
        // A layer at zero A with a nonzero VA is still drawn, such as one just starting to fade
        // in.
        if (l->A == 0.0 && l->VA == 0.0) continue;
        if (l->handOverMode == HANDOVER_BLIND) {
            l->drawTransition();
        } else {
            l->draw();
        }
    }
}

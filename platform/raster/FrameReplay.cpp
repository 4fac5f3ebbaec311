/*
 * Stores the clears and strips of the current frame and decides, one command at a time, whether
 * each runs now or waits. clear and draw append to current_, then admit compares the new entry
 * with the same index of previous_; the first waiting_ entries are those not yet executed. A
 * mismatch, a flush or an access that depends on them runs them in order through execute, while
 * endFrame drops them if the whole frame matched. endFrame then swaps the two frames, so it must
 * follow the last command of each frame.
 */
#include "platform/raster/FrameReplay.h"

#include <atomic>
#include <cstring>

namespace platform {
namespace {

std::atomic<bool> replayEnabled{true};

// A frame larger than this (or drawing that never presents) draws as it goes
// and is no model for the next one.
constexpr std::size_t kMaxCommands = 8192;
constexpr std::size_t kMaxVertices = 65536;

// A field added to the state must join the comparison below.
static_assert(sizeof(RasterState) == 64, "compare every field of the raster state");

bool sameState(const RasterState& a, const RasterState& b)
{
    return a.cull == b.cull && a.alphaBlend == b.alphaBlend && a.srcBlend == b.srcBlend &&
           a.destBlend == b.destBlend && a.colorOp == b.colorOp && a.colorArg1 == b.colorArg1 &&
           a.colorArg2 == b.colorArg2 && a.alphaOp == b.alphaOp && a.alphaArg1 == b.alphaArg1 &&
           a.alphaArg2 == b.alphaArg2 && a.addressU == b.addressU && a.addressV == b.addressV &&
           a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y && a.viewport.width == b.viewport.width &&
           a.viewport.height == b.viewport.height;
}

}  // namespace

// The switch is shared by every replay and read at each admit, so turning it off in mid-frame
// draws what waits when the next command arrives.
void FrameReplay::setEnabled(bool on) { replayEnabled.store(on); }
bool FrameReplay::enabled() { return replayEnabled.load(); }

void FrameReplay::Frame::reset()
{
    commands.clear();
    rects.clear();
    vertices.clear();
    wholeClear = false;
}

FrameReplay::~FrameReplay() { attach(nullptr); }

// Drawing put off for the old target is run before the observer is taken off it, so the old target
// must still be alive here. Both frames are emptied, because a new target does not hold the
// picture previous_ describes.
void FrameReplay::attach(SoftwareSurface* target)
{
    stopDeferring();
    if (target_ != nullptr && target_->observer() == this) target_->setObserver(nullptr);
    target_ = target;
    if (target_ != nullptr) target_->setObserver(this);
    current_.reset();
    previous_.reset();
    recording_ = true;
    previousRepeats_ = false;
    deferring_ = false;
    heldGeneration_ = 0;
}

void FrameReplay::clear(DWORD count, const D3DRECT* rects, std::uint32_t value)
{
    if (target_ == nullptr) return;
    if (recording_ && current_.commands.size() >= kMaxCommands) stopRecording();
    if (!recording_) {
        fillNow(count, rects, value);
        return;
    }
    Command c;
    c.kind = Kind::Clear;
    c.value = value;
    c.first = current_.rects.size();
    c.count = count;
    current_.rects.insert(current_.rects.end(), rects, rects + count);
    // A whole clear at any position counts, since it covers everything the target held when the
    // frame began.
    if (count == 0) current_.wholeClear = true;
    current_.commands.push_back(c);
    admit();
}

void FrameReplay::draw(SoftwareSurface* texture, const RasterState& state, const RasterVertex* vertices,
                       unsigned primitiveCount)
{
    if (target_ == nullptr) return;
    // A strip of n triangles has n + 2 vertices: with 65530 stored, a strip of 4 still fits
    // (65536) and one of 5 does not.
    std::size_t vertexCount = static_cast<std::size_t>(primitiveCount) + 2;
    bool full = current_.commands.size() >= kMaxCommands || current_.vertices.size() + vertexCount > kMaxVertices;
    if (recording_ && full) stopRecording();
    if (!recording_) {
        drawNow(texture, state, vertices, primitiveCount);
        return;
    }
    Command c;
    c.kind = Kind::Draw;
    c.count = primitiveCount;
    c.state = state;
    c.texture = texture;
    if (texture != nullptr) {
        c.textureSerial = texture->serial();
        c.textureGeneration = texture->generation();
    }
    c.first = current_.vertices.size();
    current_.vertices.insert(current_.vertices.end(), vertices, vertices + vertexCount);
    current_.commands.push_back(c);
    admit();
}

void FrameReplay::admit()
{
    std::size_t index = current_.commands.size() - 1;
    // With three commands waiting, an equal fourth makes waiting_ 4 and draws nothing. If it
    // differs, stopDeferring draws entries 0 to 2 and execute then draws entry 3, which keeps the
    // call order.
    if (deferring_ && enabled() && sameAsBefore(index)) {
        pin(current_.commands[index].texture);
        waiting_ = index + 1;
        return;
    }
    stopDeferring();
    execute(current_.commands[index]);
}

bool FrameReplay::sameAsBefore(std::size_t index) const
{
    if (index >= previous_.commands.size()) return false;
    const Command& a = current_.commands[index];
    const Command& b = previous_.commands[index];
    if (a.kind != b.kind || a.count != b.count) return false;
    if (a.kind == Kind::Clear) {
        return a.value == b.value &&
               (a.count == 0 ||
                std::memcmp(&current_.rects[a.first], &previous_.rects[b.first], a.count * sizeof(D3DRECT)) == 0);
    }
    // Textures are matched by serial and generation, not through the pointer kept in previous_,
    // whose texture may be gone once it was unpinned. The vertex copies are compared byte by byte,
    // 4 vertices for a strip of 2.
    return a.textureSerial == b.textureSerial && a.textureGeneration == b.textureGeneration &&
           sameState(a.state, b.state) &&
           std::memcmp(&current_.vertices[a.first], &previous_.vertices[b.first],
                       (a.count + 2) * sizeof(RasterVertex)) == 0;
}

void FrameReplay::fillNow(std::size_t count, const D3DRECT* rects, std::uint32_t value)
{
    if (count == 0) {
        target_->deviceFill(0, 0, static_cast<LONG>(target_->width()), static_cast<LONG>(target_->height()), value);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        target_->deviceFill(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2, value);
    }
}

void FrameReplay::drawNow(const SoftwareSurface* texture, const RasterState& state, const RasterVertex* vertices,
                          std::size_t primitiveCount)
{
    RasterTarget t{reinterpret_cast<std::uint8_t*>(target_->devicePixels()), target_->pitch(),
                   static_cast<int>(target_->width()), static_cast<int>(target_->height())};
    RasterTexture source;
    if (texture != nullptr) {
        source = RasterTexture{reinterpret_cast<const std::uint8_t*>(texture->devicePixels()), texture->pitch(),
                               static_cast<int>(texture->width()), static_cast<int>(texture->height())};
    }
    rasterizer_.drawTriangleStrip(t, texture != nullptr ? &source : nullptr, state, vertices,
                                  static_cast<unsigned>(primitiveCount));
    target_->deviceWrote();
}

void FrameReplay::execute(const Command& c)
{
    if (c.kind == Kind::Clear) {
        // A whole clear may have stored no rectangles at all, and then first is not a valid index.
        fillNow(c.count, c.count == 0 ? nullptr : &current_.rects[c.first], c.value);
    } else {
        drawNow(c.texture, c.state, &current_.vertices[c.first], c.count);
    }
}

void FrameReplay::flush()
{
    // Once anything of the frame is drawn, the rest is drawn as it comes.
    if (deferring_ && waiting_ > 0) {
        // Cleared before the loop so that a beforeAccess arriving during it returns at once
        // instead of replaying the same commands. With nothing waiting deferring_ is left as it
        // is, and the frame can still start to wait.
        deferring_ = false;
        for (std::size_t i = 0; i < waiting_; ++i) execute(current_.commands[i]);
    }
    waiting_ = 0;
    unpinAll();
}

void FrameReplay::stopDeferring()
{
    flush();
    deferring_ = false;
}

void FrameReplay::pin(SoftwareSurface* texture)
{
    // A texture used by several waiting strips is pinned once: the second time this replay is
    // already its observer.
    if (texture == nullptr || texture->observer() == this) return;
    // Another device's put-off drawing uses it too: that one draws first.
    if (SurfaceObserver* other = texture->observer()) other->beforeAccess(texture, true);
    texture->AddRef();
    texture->setObserver(this);
    pinned_.push_back(texture);
}

void FrameReplay::unpinAll()
{
    for (SoftwareSurface* texture : pinned_) {
        if (texture->observer() == this) texture->setObserver(nullptr);
        texture->Release();
    }
    pinned_.clear();
}

void FrameReplay::stopRecording()
{
    // The waiting commands are stored in current_, so they are drawn before it is emptied.
    stopDeferring();
    recording_ = false;
    current_.reset();
}

void FrameReplay::spoil()
{
    if (recording_) stopRecording();
}

void FrameReplay::beforeAccess(SoftwareSurface* surface, bool write)
{
    if (!deferring_) return;
    // Whoever looks at the target sees the frame so far, drawn; a write leaves
    // the last picture behind, so the rest of the frame draws as it goes. A
    // texture the waiting strips use is drawn from before it changes.
    if (surface == target_ && write) {
        // This matters even with nothing waiting, when flush alone would leave deferring_ set over
        // a picture that is about to change.
        stopDeferring();
    } else if (surface == target_ || write) {
        flush();
    }
}

void FrameReplay::endFrame()
{
    if (target_ == nullptr) return;
    // A shorter frame is no repeat: with 5 commands before and 3 now, all 3 wait but waiting_ is
    // not 5, so they are drawn. The generation must also be the one noted when the previous frame
    // ended.
    bool repeated = deferring_ && waiting_ == previous_.commands.size() && current_.commands.size() == waiting_ &&
                    target_->generation() == heldGeneration_;
    if (repeated) {
        deferring_ = false;
        waiting_ = 0;
        unpinAll();
        ++framesRepeated_;
    } else {
        flush();
        ++framesDrawn_;
    }
    previousRepeats_ = recording_ && current_.wholeClear;
    std::swap(previous_, current_);
    current_.reset();
    // A frame like this one then records and waits without allocating.
    current_.commands.reserve(previous_.commands.size());
    current_.rects.reserve(previous_.rects.size());
    current_.vertices.reserve(previous_.vertices.size());
    pinned_.reserve(previous_.commands.size());
    recording_ = true;
    heldGeneration_ = target_->generation();
    deferring_ = previousRepeats_;
}

}  // namespace platform

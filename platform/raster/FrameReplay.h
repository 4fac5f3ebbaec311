// The drawing of a device's frames, kept to spare the rasteriser a frame that
// repeats the one before it.
//
// Every clear and strip of a frame (Present to Present) is recorded: the clear
// colour and rectangles; the raster state, the texture by surface serial and
// content generation, and a copy of the vertices. While the frame so far
// equals the same stretch of the frame before, and that frame's picture is
// still in the target untouched and did not depend on what was there before it
// (it cleared the whole target), the drawing is put off. A frame that ends
// equal to the one before draws nothing: the target holds its picture already.
// At the first difference, and before anything reads or writes the target or
// writes a texture the put-off drawing uses (both are observed), what was put
// off is drawn in order, so every reader sees the pixels it would have seen
// had every call drawn at once. Put-off strips keep their textures alive.
#pragma once

#include "platform/Direct3D8.h"
#include "platform/raster/SoftwareRasterizer.h"
#include "platform/raster/SoftwareSurface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class FrameReplay final : public SurfaceObserver {
public:
    explicit FrameReplay(SoftwareRasterizer& rasterizer) : rasterizer_(rasterizer) {}
    ~FrameReplay();
    FrameReplay(const FrameReplay&) = delete;
    FrameReplay& operator=(const FrameReplay&) = delete;

    // The surface drawn into from now on (null: none); nothing recorded before counts.
    void attach(SoftwareSurface* target);
    // Fills the whole target (count 0) or the rectangles.
    void clear(DWORD count, const D3DRECT* rects, std::uint32_t value);
    // A strip of primitiveCount triangles; texture may be null.
    void draw(SoftwareSurface* texture, const RasterState& state, const RasterVertex* vertices,
              unsigned primitiveCount);
    // Something was left undrawn on purpose (a lost device): this frame is no model for the next.
    void spoil();
    // Ends the frame: draws what is still put off unless the frame repeated the one before.
    void endFrame();
    // Draws what is put off now (a frame that has waited draws as it goes from then on).
    void flush();

    // Frames drawn, and frames found equal to the one before and not drawn.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t framesRepeated() const { return framesRepeated_; }

    void beforeAccess(SoftwareSurface* surface, bool write) override;

    // On for every device until turned off (tests compare with it off;
    // benchmarks of the rasteriser turn it off).
    static void setEnabled(bool on);
    static bool enabled();

private:
    enum class Kind : std::uint8_t { Clear, Draw };
    struct Command {
        Kind kind = Kind::Clear;
        std::uint32_t value = 0;           // clear colour
        std::size_t first = 0;             // first rectangle or vertex in the frame's arrays
        std::size_t count = 0;             // rectangles (0: the whole target) or triangles
        RasterState state;                 // draw
        SoftwareSurface* texture = nullptr;  // draw; valid while the command waits
        std::uint64_t textureSerial = 0;
        std::uint64_t textureGeneration = 0;
    };
    struct Frame {
        std::vector<Command> commands;
        std::vector<D3DRECT> rects;
        std::vector<RasterVertex> vertices;
        bool wholeClear = false;  // the frame clears the whole target somewhere
        void reset();
    };

    // Adds the last recorded command: put off, or drawn after what waits.
    void admit();
    bool sameAsBefore(std::size_t index) const;
    void execute(const Command& c);
    void fillNow(std::size_t count, const D3DRECT* rects, std::uint32_t value);
    void drawNow(const SoftwareSurface* texture, const RasterState& state, const RasterVertex* vertices,
                 std::size_t primitiveCount);
    // Draws what waits and puts nothing more off this frame.
    void stopDeferring();
    void pin(SoftwareSurface* texture);
    void unpinAll();
    // Stops recording this frame (too large, or spoilt): it draws as it goes.
    void stopRecording();

    SoftwareRasterizer& rasterizer_;
    SoftwareSurface* target_ = nullptr;
    Frame current_;
    Frame previous_;
    std::size_t waiting_ = 0;   // the first commands of current_ not drawn yet
    bool deferring_ = false;    // current_ matches previous_ so far and nothing was drawn
    bool recording_ = true;     // current_ holds every command of the frame
    bool previousRepeats_ = false;  // previous_ is whole and its picture does not depend on the one before
    std::uint64_t heldGeneration_ = 0;  // the target's generation when previous_ ended
    std::vector<SoftwareSurface*> pinned_;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t framesRepeated_ = 0;
};

}  // namespace platform

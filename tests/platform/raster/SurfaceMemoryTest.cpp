// Surface memory and content generations: a large surface takes memory only
// for the pages that hold more than zeros once unlocked, reads back exactly
// what was written, and counts every way that may write (not the reads).
#include "platform/raster/SoftwareSurface.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

using platform::SoftwareSurface;

class SurfaceMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = SoftwareSurface::create(256, 256, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0);
        ASSERT_NE(surface, nullptr);
    }
    void TearDown() override
    {
        if (surface != nullptr) surface->Release();
    }

    // Pages of the surface's pixels in memory.
    int residentPages() const
    {
        long page = sysconf(_SC_PAGESIZE);
        size_t bytes = 256 * 256 * 4;
        std::vector<unsigned char> in((bytes + page - 1) / page);
        auto* start = const_cast<std::uint32_t*>(surface->devicePixels());
        if (mincore(start, bytes, in.data()) != 0) return -1;
        int count = 0;
        for (unsigned char c : in) count += c & 1;
        return count;
    }

    // Writes value(x, y) into every texel of rows [top, bottom) through a lock.
    template <class F>
    void writeRows(int top, int bottom, F value)
    {
        RECT rows{0, top, 256, bottom};
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(surface->LockRect(&locked, &rows, 0), D3D_OK);
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                         (y - top) * locked.Pitch);
            for (int x = 0; x < 256; ++x) row[x] = value(x, y);
        }
        ASSERT_EQ(surface->UnlockRect(), D3D_OK);
    }

    static std::uint32_t pattern(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y); }

    SoftwareSurface* surface = nullptr;
};

TEST_F(SurfaceMemoryTest, AnUnlockGivesBackThePagesItLeftZero)
{
    if (sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "the counts assume pages of 4 KiB";
    EXPECT_EQ(residentPages(), 0) << "a new surface takes no memory";
    // A picture of 256 x 32 copied into the surface with zeros below it (as a
    // tile holding a small picture is filled): 32 rows of 1 KiB stay, 8 pages.
    writeRows(0, 256, [](int x, int y) { return y < 32 ? pattern(x, y) : 0u; });
    EXPECT_EQ(residentPages(), 8);
    // Written again, a given-back page takes memory again (rows 200 to 203 are one page).
    writeRows(200, 204, pattern);
    EXPECT_EQ(residentPages(), 9);
    // Every texel reads back as written (reading counts no longer: a read
    // maps the system's zero page).
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; x += 3) {
            std::uint32_t expected = y < 32 || (y >= 200 && y < 204) ? pattern(x, y) : 0u;
            ASSERT_EQ(surface->pixel(x, y), expected) << x << "," << y;
        }
    }
}

class CountingObserver final : public platform::SurfaceObserver {
public:
    void beforeAccess(SoftwareSurface*, bool write) override { ++(write ? writes : reads); }
    int reads = 0;
    int writes = 0;
};

TEST_F(SurfaceMemoryTest, WritesCountUpTheGenerationAndTheObserverHearsFirst)
{
    CountingObserver observer;
    surface->setObserver(&observer);
    std::uint64_t generation = surface->generation();
    const SoftwareSurface& reader = *surface;
    (void)reader.pixels();
    (void)reader.pixel(1, 1);
    EXPECT_EQ(surface->generation(), generation);
    EXPECT_EQ(observer.reads, 2);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    surface->UnlockRect();
    EXPECT_EQ(surface->generation(), generation + 1);
    surface->fill(0, 0, 4, 4, 0xFF112233u);
    EXPECT_GT(surface->generation(), generation + 1);
    std::uint64_t filled = surface->generation();
    (void)surface->pixels();  // writable access
    EXPECT_GT(surface->generation(), filled);
    EXPECT_EQ(observer.writes, 3);
    surface->setObserver(nullptr);

    SoftwareSurface* other = SoftwareSurface::create(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->serial(), surface->serial());
    other->Release();
}

}  // namespace

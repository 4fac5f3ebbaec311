// Image lists: each image is the icon's picture scaled to the list's size.
#include "platform/CommonControls.h"
#include "platform/GdiBitmaps.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Every picture in images has already been scaled to width by height, so drawing needs no further
// scaling.
struct ImageListObject {
    int width = 0;
    int height = 0;
    std::vector<platform::resources::Picture> images;
};

// The lock covers the map and the lists in it. A list must not be used after the lock is released,
// because ImageList_Destroy may free it.
struct State {
    std::mutex lock;
    std::map<HIMAGELIST, std::unique_ptr<ImageListObject>> lists;
};

State& state()
{
    static State* instance = new State;
    return *instance;
}

// Takes the nearest source pixel, rounding down, without blending. Going from 32 to 16 pixels,
// column 5 reads source column 5 * 32 / 16 = 10. The caller must pass positive sizes, as width and
// height are divisors.
platform::resources::Picture scaled(const platform::resources::Picture& picture, int width, int height)
{
    platform::resources::Picture out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sx = x * picture.width / width;
            int sy = y * picture.height / height;
            out.pixels[static_cast<size_t>(y * width + x)] = picture.pixels[static_cast<size_t>(sy * picture.width + sx)];
        }
    }
    return out;
}

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT /*flags*/, int /*initial*/, int /*grow*/)
{
    if (width <= 0 || height <= 0) return nullptr;
    auto list = std::make_unique<ImageListObject>();
    list->width = width;
    list->height = height;
    // The handle is the object's address, but it serves only as a key in the map. An unknown
    // handle is therefore simply not found and never dereferenced.
    HIMAGELIST handle = reinterpret_cast<HIMAGELIST>(list.get());
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lists.emplace(handle, std::move(list));
    return handle;
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon)
{
    const platform::resources::Picture* picture = platform::resources::iconPicture(icon);
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.lists.find(list);
    // An unknown list, an icon without a picture and an empty picture all return -1 and leave the
    // list unchanged.
    if (it == s.lists.end() || picture == nullptr || picture->width <= 0 || picture->height <= 0) return -1;
    it->second->images.push_back(scaled(*picture, it->second->width, it->second->height));
    // Images are only appended, so an index handed out here stays valid for the life of the list.
    return static_cast<int>(it->second->images.size()) - 1;
}

int ImageList_GetImageCount(HIMAGELIST list) { return platform::controls::imageCount(list); }

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT /*style*/)
{
    platform::resources::Picture picture;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.lists.find(list);
        if (it == s.lists.end() || index < 0 || index >= static_cast<int>(it->second->images.size())) return FALSE;
        // Copied under the lock and drawn after it is released, so drawing does not hold up other
        // threads and the list may be destroyed meanwhile.
        picture = it->second->images[static_cast<size_t>(index)];
    }
    return platform::gdi::drawPicture(dc, x, y, picture, true) ? TRUE : FALSE;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.lists.erase(list) != 0 ? TRUE : FALSE;
}

namespace platform::controls {

int imageCount(HIMAGELIST list)
{
    // An unknown list gives -1, which keeps it apart from an empty list with 0.
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.lists.find(list);
    return it == s.lists.end() ? -1 : static_cast<int>(it->second->images.size());
}

}  // namespace platform::controls

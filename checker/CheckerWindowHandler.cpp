/*
 * Draws the checker's window and fills its check list from the facts held in the application's
 * systemInfo. Window messages enter through onMessage, which sends paint requests to paint and
 * splits the commands between the progress bar, the list and the two buttons. The controls these
 * create are stored in the application object, where later steps find them. Each section of the
 * list turns its facts into a verdict, and that verdict is also the icon index of its lines. Texts
 * written in UTF-8 pass through sjisText before they reach the ANSI calls.
 */
#include "checker/CheckerWindowHandler.h"

#include "checker/CheckerApplication.h"
#include "checker/CheckerResources.h"
#include "platform/GdiBitmaps.h"
#include "platform/GdiDrawing.h"
#include "platform/MessageBox.h"
#include "platform/ShellServices.h"
#include "platform/ShiftJis.h"
#include "platform/WindowPainting.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using platform::sjisText;

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;
// A COLORREF is laid out as 0x00BBGGRR, so full blue and green with no red give cyan; read as RGB,
// the same digits would mean yellow.
constexpr COLORREF kCyan = 0x00FFFF00;

// CreateWindowExA takes a child window's id in its menu parameter. The id is widened to pointer
// size first so that the cast keeps its value.
HMENU controlId(WORD id) { return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)); }

// printf into a line of the list (Shift-JIS format and arguments).
template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char line[512];
    // snprintf stops after 511 bytes and terminates the text, so an overlong line is shortened
    // instead of overrunning the buffer.
    std::snprintf(line, sizeof line, pattern, args...);
    return line;
}

// Megabytes rounded up.
long long megabytes(std::uint64_t bytes) { return static_cast<long long>((bytes + 1048575) / 1048576); }

struct OsVerdict {
    int verdict;
    const char* status;  // UTF-8
};

// Translates the code from osName into an icon and a wording. Codes 1 to 4 and 100 are the errors;
// an unlisted code falls to the default warning, so a newly added code needs its own case to be
// shown as normal.
OsVerdict osVerdict(int code)
{
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
        return {VERDICT_ERROR, "Windows95は最低動作環境以下です。"};
    case 10:
        return {VERDICT_WARNING, "Windows98がSecondEbition以上ではありません"};
    case 20:
    case 30:
    case 300:
    case 1000:
    case 2000:
        return {VERDICT_NORMAL, "正常です。"};
    case 40:
        return {VERDICT_WARNING, "Windows98のバージョンが取得できませんでした。"};
    case 100:
        return {VERDICT_ERROR, "WindowsNTは最低動作環境以下です。"};
    case 200:
        return {VERDICT_WARNING, "Windows2000のバージョンが取得できませんでした。"};
    case 400:
        return {VERDICT_WARNING, "Windows2000 Serverは動作保障外です。"};
    case 500:
        return {VERDICT_WARNING, "Windows2000 Advanced Serverは動作保障外です。"};
    case 600:
        return {VERDICT_WARNING, "Windows2002 Serverは動作保障外です。"};
    case 700:
        return {VERDICT_WARNING, "Windows2002 Enterprise Serverは動作保障外です。"};
    case 800:
        return {VERDICT_WARNING, "Windows2003 Serverは動作保障外です。"};
    case 9000:
        return {VERDICT_WARNING, "Windows2000/XPより上位のOSですが、種類を取得できません。"};
    default:
        return {VERDICT_WARNING, "OSが正常に取得できませんでした。"};
    }
}

// The font is made for this one call and must be selected out of the DC before it is deleted. If
// it cannot be made, the text appears in the DC's current font. The background mode is left to the
// caller.
void drawText(HDC dc, const char* utf8, int height, COLORREF colour, int x, int y)
{
    HFONT font = CheckerWindowHandler::makeFont(height);
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetTextColor(dc, colour);
    const char* text = sjisText(utf8);
    // The length counts bytes, not characters: a double-byte character counts as two.
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    if (previous != nullptr) SelectObject(dc, previous);
    if (font != nullptr) DeleteObject(font);
}

}  // namespace

namespace checker {

std::string gamePath()
{
    std::string program = gamekit::programFilePath();
    size_t slash = program.find_last_of("/\\");
    // The separator stays with the directory, so "C:\game\check.exe" leads to
    // "C:\game\dresmul.exe". With no separator the directory is empty and the bare file name is
    // returned.
    std::string directory = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    char path[MAX_PATH * 4];
    std::snprintf(path, sizeof path, "%s%s", directory.c_str(), "dresmul.exe");
    return path;
}

}  // namespace checker

CheckerWindowHandler::CheckerWindowHandler(CheckerApplication* owner) : application(owner)
{
    checker::registerResources();
    gamekit::addListener(this);
}

// Leaving the list here keeps window messages from being passed to a destroyed handler.
CheckerWindowHandler::~CheckerWindowHandler() { gamekit::removeListener(this); }

// WM_ACTIVATEAPP repaints just as WM_PAINT does; buildChecklist relies on this to refresh the
// window when it has finished.
LRESULT CheckerWindowHandler::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (message) {
    case WM_PAINT:
    case WM_ACTIVATEAPP:
        paint(window);
        break;
    case WM_COMMAND:
        // The low word holds the command or control id. The high word, a button's notification
        // code, is not examined.
        switch (LOWORD(wParam)) {
        case CMD_SHOW_PROGRESS:
            showProgress(window);
            break;
        case CMD_BUILD_CHECKLIST:
            buildChecklist(window);
            break;
        case ID_EXIT_BUTTON:
            askToExit();
            break;
        case ID_START_BUTTON:
            startGame();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

HFONT CheckerWindowHandler::makeFont(int height)
{
    // The Shift-JIS charset makes the ANSI text calls read their bytes as Shift-JIS under this
    // font. The result may be null, which drawText allows for.
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, sjisText("ＭＳ ゴシック"));
}

void CheckerWindowHandler::drawBackground(HDC dc, int bitmapId)
{
    HBITMAP bitmap = LoadBitmapA(application->moduleInstance, MAKEINTRESOURCEA(static_cast<WORD>(bitmapId)));
    if (bitmap == nullptr) return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory != nullptr) {
        SelectObject(memory, bitmap);
        BitBlt(dc, 0, 0, 640, 480, memory, 0, 0, SRCCOPY);
        // The memory DC goes first because a bitmap cannot be deleted while it is still selected
        // into a DC.
        DeleteDC(memory);
    }
    DeleteObject(bitmap);
}

void CheckerWindowHandler::paint(HWND window)
{
    PAINTSTRUCT ps;
    // This DC is clipped to the update region, so whatever is to be redrawn must have been
    // invalidated beforehand.
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) return;
    drawBackground(dc, checker::kBackgroundBitmap);
    // In the default opaque mode each text would sit on a filled box instead of directly on the
    // bitmap.
    SetBkMode(dc, TRANSPARENT);
    if (application->uiState == UI_GATHERING) {
        drawText(dc, "情報取得中", 20, kBlack, 270, 130);
    } else {
        drawText(dc, "■チェックリスト", 12, kWhite, 30, 4);
        drawText(dc, "◎正常な状態です◎", 17, kCyan, 427, 450);
    }
    EndPaint(window, &ps);
}

void CheckerWindowHandler::showProgress(HWND window)
{
    application->progressBar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 125, 180,
                                               400, 30, window, controlId(ID_PROGRESS_BAR),
                                               application->moduleInstance, nullptr);
    // The minimum is packed in the low word and the maximum in the high word; with a step of 1, a
    // full bar takes 100 steps.
    SendMessageA(application->progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(application->progressBar, PBM_SETSTEP, 1, 0);
    InvalidateRect(window, nullptr, TRUE);
}

// Needs the tree view to exist. The tree copies the text on insertion, so callers may pass the
// c_str of a temporary string.
HTREEITEM CheckerWindowHandler::addLine(HTREEITEM parent, const char* text, int image)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent == nullptr ? TVI_ROOT : parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    // The same icon is given for the selected state, so a line keeps showing its verdict when it
    // is clicked.
    insert.item.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(application->treeView, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Expanding has an effect on an item that already has children, which is why callers add the lines
// first.
void CheckerWindowHandler::expand(HTREEITEM item)
{
    SendMessageA(application->treeView, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

void CheckerWindowHandler::buildChecklist(HWND window)
{
    checker::SystemInfo& info = application->systemInfo;
    // Asks for DirectX 7.0a or later; 2 means that some stage of the check failed. The check also
    // runs the DxDiag query that fills processorName, so it has to come before addCpu.
    if (info.checkDirectX(7, 0, 'a') == 2) application->close();

    InitCommonControls();
    application->treeView = CreateWindowExA(
        0, WC_TREEVIEWA, "",
        WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP, 60,
        25, 530, 300, window, controlId(ID_TREE_VIEW), application->moduleInstance, nullptr);

    application->imageList = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 2, 0);
    // The order must follow the Verdict values, because each icon's position in the list is the
    // image index: category 0, normal 1, warning 2, error 3.
    for (int icon : {checker::kCategoryIcon, checker::kNormalIcon, checker::kWarningIcon, checker::kErrorIcon}) {
        ImageList_AddIcon(application->imageList,
                          LoadIconA(application->moduleInstance, MAKEINTRESOURCEA(static_cast<WORD>(icon))));
    }
    SendMessageA(application->treeView, TVM_SETIMAGELIST, TVSIL_NORMAL,
                 reinterpret_cast<LPARAM>(application->imageList));

    HTREEITEM legend = addLine(nullptr, sjisText("【リストの説明(お読みください)】"), VERDICT_CATEGORY);
    addLine(legend, sjisText("正常(異常が発生した場合はお手数ですがサポート係へご連絡ください)"), VERDICT_NORMAL);
    addLine(legend, sjisText("警告(起動することはできますが基本的に動作保障外です)"), VERDICT_WARNING);
    addLine(legend, sjisText("異常(異常が発生しているか動作環境外の為、起動することができません。)"), VERDICT_ERROR);
    expand(legend);

    addOs(addLine(nullptr, "\x81\x79OS\x81\x7A", VERDICT_CATEGORY));
    // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
    // the \x79 escape. The D of DirectX needs the same split; the O of OS and the M of MEMORY do
    // not.
    addCpu(addLine(nullptr, "\x81\x79" "CPU\x81\x7A", VERDICT_CATEGORY));
    addMemory(addLine(nullptr, "\x81\x79MEMORY\x81\x7A", VERDICT_CATEGORY));
    addDirectX(addLine(nullptr, "\x81\x79" "DirectX\x81\x7A", VERDICT_CATEGORY));

    // Scrolls the legend back to the top after the sections below it were added and expanded.
    SendMessageA(application->treeView, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(legend));
    application->exitButton = CreateWindowExA(0, "BUTTON", sjisText("終了"), WS_CHILD | WS_VISIBLE, 415, 422, 180, 20,
                                              window, controlId(ID_EXIT_BUTTON), application->moduleInstance, nullptr);
    // Goes through onMessage to paint.
    SendMessageA(window, WM_ACTIVATEAPP, 0, 0);
}

void CheckerWindowHandler::addOs(HTREEITEM root)
{
    // Both buffers start zeroed, so they print as empty text if osName writes nothing.
    char name[::SystemInfo::kTextCapacity] = {};
    char version[::SystemInfo::kTextCapacity] = {};
    int code = ::SystemInfo::osName(name, version);
    OsVerdict os = osVerdict(code);
    addLine(root, format(sjisText("プロダクト：　%s"), name).c_str(), os.verdict);
    addLine(root, format(sjisText("バージョン：　%s"), version).c_str(), os.verdict);
    addLine(root, format(sjisText("Status：■ %s ■"), sjisText(os.status)).c_str(), os.verdict);
    expand(root);
}

void CheckerWindowHandler::addCpu(HTREEITEM root)
{
    const checker::SystemInfo& info = application->systemInfo;
    int verdict = VERDICT_ERROR;
    const char* status = "最低環境を下回っている為、動作しない可能性があります";
    // Both limits are exclusive: 1001 MHz is normal, 1000 is a warning, and 500 is an error. A
    // clock that could not be measured is 0 and so counts as an error.
    if (info.cpuClockMHz > 1000) {
        verdict = VERDICT_NORMAL;
        status = "正常です。";
    } else if (info.cpuClockMHz > 500) {
        verdict = VERDICT_WARNING;
        status = "推奨環境を下回っている為、快適にプレイできない可能性があります。";
    }
    // The detail lines show at most a warning; the error icon is kept for the status line.
    int detailImage = verdict == VERDICT_NORMAL ? VERDICT_NORMAL : VERDICT_WARNING;
    addLine(root, format(sjisText("プロダクト：%s"), info.processorName).c_str(), detailImage);
    // cpuClock is in megahertz, so 2400.0 is shown as 2.40GHz.
    addLine(root, format(sjisText("クロック数：%.2fGHz"), info.cpuClock * 0.001).c_str(), detailImage);
    addLine(root, format(sjisText("Status：■ %s ■"), sjisText(status)).c_str(), verdict);
    expand(root);
}

void CheckerWindowHandler::addMemory(HTREEITEM root)
{
    const checker::SystemInfo& info = application->systemInfo;
    struct Figure {
        const char* pattern;
        std::uint64_t bytes;
        long long least;
        const char* shortfall;
    };
    // Each getter queries the system anew and gives 0 when the query fails, which then shows as a
    // warning. The least values are in megabytes.
    const Figure figures[] = {
        {"物理メモリ総容量：%lld MB(%s)", info.totalPhysicalMemory(), 256, "最低環境を下回っています。"},
        {"物理メモリ空容量：%lld MB(%s)", info.availablePhysicalMemory(), 64, "空きメモリ容量が足りません。"},
        {"仮想メモリ総容量：%lld MB(%s)", info.totalVirtualMemory(), 64, "空きメモリ容量が足りません。"},
        {"仮想メモリ空容量：%lld MB(%s)", info.availableVirtualMemory(), 64, "空きメモリ容量が足りません。"},
    };
    bool allNormal = true;
    for (const Figure& figure : figures) {
        long long mb = megabytes(figure.bytes);
        // The comparison uses the rounded-up figure: 255 MB and one byte becomes 256 and meets the
        // limit of 256.
        bool normal = mb >= figure.least;
        allNormal = allNormal && normal;
        // Each pattern must take the megabytes as %lld and then the status as %s, matching the
        // argument order in the call below.
        std::string pattern = sjisText(figure.pattern);
        std::string status = sjisText(normal ? "正常です。" : figure.shortfall);
        addLine(root, format(pattern.c_str(), mb, status.c_str()).c_str(), normal ? VERDICT_NORMAL : VERDICT_WARNING);
    }
    addLine(root,
            format(sjisText("Status：■ %s ■"), sjisText(allNormal ? "正常です。" : "警告が出ています。")).c_str(),
            allNormal ? VERDICT_NORMAL : VERDICT_WARNING);
    expand(root);
}

void CheckerWindowHandler::addDirectX(HTREEITEM root)
{
    const checker::SystemInfo& info = application->systemInfo;
    int verdict = VERDICT_NORMAL;
    const char* status = "正常です。";
    // These limits are separate from the 7.0a minimum in buildChecklist: major versions below 8
    // are errors, 8 is a warning, and 9 or above is normal.
    if (info.directXMajor < 8) {
        verdict = VERDICT_ERROR;
        status = "DirectXが動作環境外です。最新版をインストールして下さい。";
    } else if (info.directXMajor == 8) {
        verdict = VERDICT_WARNING;
        status = "警告が出ています(DirectXが最新ではありません)。";
    }
    std::string version = format("%s(%s)", info.directXName, info.directXVersionText);
    addLine(root, format(sjisText("バージョン：%s"), version.c_str()).c_str(), verdict);
    addLine(root, format(sjisText("Status：■ %s ■"), sjisText(status)).c_str(), verdict);
    expand(root);
}

void CheckerWindowHandler::askToExit()
{
    // The second button, No, is the default, so pressing Enter by accident does not close the
    // checker.
    int answer = MessageBoxA(application->mainWindow, sjisText("終了しますか？"), sjisText("終了確認"),
                             MB_YESNO | MB_DEFBUTTON2 | MB_TOPMOST);
    if (answer == IDYES) application->close();
}

void CheckerWindowHandler::startGame()
{
    std::string path = checker::gamePath();
    // No working directory is given, so the game starts in the checker's current directory.
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    application->close();
}

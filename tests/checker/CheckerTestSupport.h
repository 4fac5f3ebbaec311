// The checker's tests: a machine made of fake fact sources, the message boxes
// as Shift-JIS bytes, and the exact Shift-JIS texts the checker shows.
#pragma once

#include "platform/MessageBox.h"
#include "platform/facts/AdapterFacts.h"
#include "platform/facts/DxDiagFacts.h"
#include "platform/facts/MemoryFacts.h"
#include "platform/facts/ProcessorFacts.h"
#include "platform/facts/SetupFacts.h"
#include "platform/facts/SleepFacts.h"
#include "tests/support/PlatformFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace checkertest {

// Shift-JIS texts (the UTF-8 text in the comment beside each).
namespace sjis {
// COMの初期化に失敗しました。
inline const std::string kComInit =
    "COM\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B";
// COMインスタンスの作成に失敗しました。
inline const std::string kComInstance =
    "COM\x83" "C\x83\x93\x83X\x83^\x83\x93\x83X\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82"
    "\xB5\x82\xBD\x81" "B";
// コンテナの初期化に失敗しました。
inline const std::string kContainerInit =
    "\x83R\x83\x93\x83" "e\x83i\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82"
    "\xBD\x81" "B";
// コンテナの取得に失敗しました。
inline const std::string kContainerGet =
    "\x83R\x83\x93\x83" "e\x83i\x82\xCC\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B";
// DxDiag_SystemInfoを利用できません
inline const std::string kNoSystemInfo =
    "DxDiag_SystemInfo\x82\xF0\x97\x98\x97p\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// DxDiag_DisplayDevicesを利用できません
inline const std::string kNoDisplayDevices =
    "DxDiag_DisplayDevices\x82\xF0\x97\x98\x97p\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// DirectXインストール確認
inline const std::string kDirectXCaption = "DirectX\x83" "C\x83\x93\x83X\x83g\x81[\x83\x8B\x8Am\x94" "F";
// Direct3Dオブジェクトの作成に失敗しました。\nソフトウェアサポートにご連絡ください。
inline const std::string kDirect3DCreate =
    "Direct3D\x83I\x83u\x83W\x83" "F\x83N\x83g\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82"
    "\xB5\x82\xBD\x81" "B\n\x83\x5C\x83t\x83g\x83" "E\x83" "F\x83" "A\x83T\x83|\x81[\x83g\x82\xC9\x82\xB2\x98"
    "A\x97\x8D\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
// エラー
inline const std::string kErrorCaption = "\x83G\x83\x89\x81[";
// デバイスがDirectXに対応していません。\n(同時に使える頂点ストリームがありません。)
inline const std::string kNoStreams =
    "\x83" "f\x83o\x83" "C\x83X\x82\xAA" "DirectX\x82\xC9\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9"
    "\x82\xF1\x81" "B\n(\x93\xAF\x8E\x9E\x82\xC9\x8Eg\x82\xA6\x82\xE9\x92\xB8\x93_\x83X\x83g\x83\x8A\x81[\x83\x80"
    "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B)";
// デバイスの環境チェックに失敗しました。\nお使いのパソコンではDirectX9.0cはお使いになれません。
inline const std::string kDeviceCheck =
    "\x83" "f\x83o\x83" "C\x83X\x82\xCC\x8A\xC2\x8B\xAB\x83`\x83" "F\x83" "b\x83N\x82\xC9\x8E\xB8\x94s\x82\xB5\x82"
    "\xDC\x82\xB5\x82\xBD\x81" "B\n\x82\xA8\x8Eg\x82\xA2\x82\xCC\x83p\x83\x5C\x83R\x83\x93\x82\xC5\x82\xCD"
    "DirectX9.0c\x82\xCD\x82\xA8\x8Eg\x82\xA2\x82\xC9\x82\xC8\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81" "B";

// The DirectX check's message with the installed and the required version filled in.
inline std::string directXMessage(const std::string& installed, const std::string& required)
{
    // お使いのパソコンにはDirectX
    const std::string a = "\x82\xA8\x8Eg\x82\xA2\x82\xCC\x83p\x83\x5C\x83R\x83\x93\x82\xC9\x82\xCD" "DirectX ";
    // がインストールされておりますが、\nこのアプリケーションはDirectX
    const std::string b =
        "\x82\xAA\x83" "C\x83\x93\x83X\x83g\x81[\x83\x8B\x82\xB3\x82\xEA\x82\xC4\x82\xA8\x82\xE8\x82\xDC\x82\xB7\x82"
        "\xAA\x81" "A\n\x82\xB1\x82\xCC\x83" "A\x83v\x83\x8A\x83P\x81[\x83V\x83\x87\x83\x93\x82\xCD" "DirectX ";
    // を使用する為、\nお客様のパソコンではプレイすることができません。\n\n正常に起動させる為にはDirectX
    const std::string c =
        "\x82\xF0\x8Eg\x97p\x82\xB7\x82\xE9\x88\xD7\x81" "A\n\x82\xA8\x8Bq\x97l\x82\xCC\x83p\x83\x5C\x83R\x83\x93\x82"
        "\xC5\x82\xCD\x83v\x83\x8C\x83" "C\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xAA\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82"
        "\xF1\x81" "B\n\n\x90\xB3\x8F\xED\x82\xC9\x8BN\x93\xAE\x82\xB3\x82\xB9\x82\xE9\x88\xD7\x82\xC9\x82\xCD"
        "DirectX ";
    // 以上をインストールして下さい。
    const std::string d =
        "\x88\xC8\x8F\xE3\x82\xF0\x83" "C\x83\x93\x83X\x83g\x81[\x83\x8B\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
    return a + installed + b + required + c + required + d;
}
}  // namespace sjis

// A message box as the program passed it: Shift-JIS text and caption.
struct Box {
    std::string text;
    std::string caption;
    UINT flags;
    bool operator==(const Box&) const = default;
};
std::vector<Box> boxes();
// Printable form for failure messages.
std::ostream& operator<<(std::ostream& out, const Box& box);

// "Error(%d)" of E_FAIL.
inline const std::string kEFailCaption = "Error(-2147467259)";
inline Box errorBox(const std::string& text) { return Box{text, "Error", MB_ICONERROR}; }

// A machine made of fakes: DirectX 9.0c, a 2.8 GHz processor with a
// time-stamp counter that the fake sleep moves, a DxDiag tree with its four
// texts and one display device, a HAL with 16 streams, 512 MiB of memory.
class CheckerFixture : public testsupport::PlatformFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A display device with every property the checker reads.
    static platform::facts::DxDiagNode fullDisplayDevice();

    std::unique_ptr<platform::facts::FakeSetupFacts> setup;
    std::unique_ptr<platform::facts::FakeProcessorFacts> processor;
    std::unique_ptr<platform::facts::FakeSleepFacts> sleeper;
    std::unique_ptr<platform::facts::FakeDxDiagFacts> dxdiag;
    std::unique_ptr<platform::facts::FakeAdapterFacts> adapterFacts;
    std::unique_ptr<platform::facts::FakeMemoryFacts> memory;
    // The clock the counter runs at over the fake sleep.
    unsigned long long counterHz = 2800000000ull;
};

}  // namespace checkertest

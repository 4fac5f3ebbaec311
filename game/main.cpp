// The game program's entry point.
#include "game/WinMain.h"
#include "platform/WindowServices.h"

int main()
{
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
}

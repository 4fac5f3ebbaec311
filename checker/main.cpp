// The environment checker's entry point.
#include "checker/WinMain.h"
#include "platform/WindowServices.h"

int main()
{
    char noArguments[] = "";
    return checker::WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOWNORMAL);
}

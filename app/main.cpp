#include <exception>
#include <memory>
#include <string>

#include "app/Application.h"
#include "base/ConsoleLog.h"

int main()
{
    try {
        auto app = std::make_unique<Lmf::Application>();
        app->Run();
    } catch (const std::exception& e) {
        Lmf::PrintError(std::string("CRASH: ") + e.what());
        return -1;
    }
    return 0;
}

#include <exception>
#include <iostream>
#include <memory>

#include "app/Application.h"

int main()
{
    try {
        auto app = std::make_unique<Lmf::Application>();
        app->Run();
    } catch (const std::exception& e) {
        std::cout << "CRASH: " << e.what() << std::endl;
        return -1;
    }
    return 0;
}

#include "CliApplication.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    inkvane::CliApplication application(std::cout, std::cerr);
    const int status = application.run(std::vector<std::string>(argv + 1, argv + argc));
    std::cout.flush();
    return status;
}

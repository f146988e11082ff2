#include "demo/demo.h"

int main(int, char**)
{
    return host_run(demo_proc, nullptr);
}

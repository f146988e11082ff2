#include "demo/demo.h"

// The demo also ends here when it has played to its end; a sound device
// that did not let go in time then must not meet the ordinary exit.
int main(int, char**)
{
    return host_main_result(host_run(demo_proc, nullptr));
}

// One program of the four: the build names its language (PLINKUR_LANGUAGE_SWEDISH)
// and links the CRT or the plain output.
#include "plinkur/plinkur.h"

#ifdef PLINKUR_LANGUAGE_SWEDISH
static const plinkur_language_t plinkur_language = PLINKUR_SWEDISH;
#else
static const plinkur_language_t plinkur_language = PLINKUR_ENGLISH;
#endif

int main(int, char**)
{
    return host_main_result(host_run(plinkur_proc, (void*)plinkur_texts(plinkur_language)));
}

// The demo's code reads its pictures by resource id; the harnesses hand it
// bytes themselves and link no resources.
#include <stddef.h>

#include "host/host_resource.h"

const host_linked_resource_t host_linked_resources[1] = {{0, NULL, 0}};
const int32_t host_linked_resource_count = 0;

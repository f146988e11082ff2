#include "catalog/catalog.h" // the tables moved to catalog/

// Placeholder until the request form lands.
#include "requestform.h"

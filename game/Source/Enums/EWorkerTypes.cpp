#include "Source/Enums/EWorkerTypes.h"

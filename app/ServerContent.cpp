#include "app/ServerContent.h"

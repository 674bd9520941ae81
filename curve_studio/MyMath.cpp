#include "MyMath.h"

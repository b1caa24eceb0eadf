#pragma once

#include "FileInfo.h"

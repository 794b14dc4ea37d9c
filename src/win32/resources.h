#pragma once

// Ids of kirune.exe's resources, shared by kirune.rc and the code that loads them.
#define KIRUNE_ICON 1

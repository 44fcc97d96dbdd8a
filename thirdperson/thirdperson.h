#pragma once
// The third-person character package in one include.
#include "thirdperson/ai.h"
#include "thirdperson/camera.h"
#include "thirdperson/controller.h"
#include "thirdperson/fight.h"
#include "thirdperson/input.h"
#include "thirdperson/package.h"
#include "thirdperson/state_sound.h"
#include "thirdperson/weapons.h"

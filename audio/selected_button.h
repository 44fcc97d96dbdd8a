#pragma once
// Marks a button as the selected one for scene data; no fields, no behaviour.
#include "engine/runtime/object.h"

class SelectedButton : public eng::Behaviour<SelectedButton> {};

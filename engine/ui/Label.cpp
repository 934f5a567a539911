#include "engine/ui/Label.h"

#include "engine/ui/UIDrawContext.h"

namespace eng {

Vec2 Label::PreferredSize() const { return {-1, -1}; }

void Label::Draw(UIDrawContext& context) { (void)context; }

}  // namespace eng

#include "desk/questions.h"

namespace desk
{

Questions::~Questions() = default;

} // namespace desk

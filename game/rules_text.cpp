// The rules text, joined from its pieces.
#include "game/rules_text.h"

namespace brenvola {

std::string RulesText() {
  std::string text;
  for (std::string_view piece : kRulesPieces) text += piece;
  return text;
}

}  // namespace brenvola

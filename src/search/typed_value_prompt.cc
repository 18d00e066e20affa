/*
 * Asks for a number with its type in a small dialog and returns the bytes encodeTypedValue makes
 * of it. The box is opened, edited in and closed again on each turn of a loop. A text that gives
 * no bytes brings a beep, its reason and another turn.
 */
#include "search/typed_value_prompt.h"

#include <string>
#include <string_view>
#include <variant>

#include "base/typed_value.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/line_editor.h"

namespace bwx {

namespace {

constexpr int kWidth = 44;

}  // namespace

std::optional<std::vector<std::uint8_t>> askTypedValue(Console& c) {
  const std::string_view lines[] = {"Value:", "", "  u8 i8 u16 i16 u32 i32 u64 i64 f32 f64",
                                    "  (be/le after the size), b w d q"};
  // Lives outside the loop, so a refused text is offered again for correction.
  std::string text;
  for (;;) {
    c.screen.openWindow(
        4, kWidth,
        c.screen.buildBox(4, kWidth, "[Search a typed value]", 'C', "", 'C', 4, lines, 'L'),
        c.colours[Role::Dialog], 0);
    const int accepted =
        editLine(c, c.screen.centreRow(4), c.screen.centreCol(kWidth) + 7, text, kWidth - 8, "",
                 c.colours[Role::InputField], c.colours[Role::Dialog]);
    c.screen.closeWindow();
    if (accepted != 1) return std::nullopt;
    const TypedBytes bytes = encodeTypedValue(text);
    if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&bytes)) return *b;
    c.keyboard.beep();
    (void)messageBox(c, typedValueFaultText(std::get<TypedValueFault>(bytes)), "", "", 0);
  }
}

}  // namespace bwx

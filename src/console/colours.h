#pragma once
// ScreenAttribute and the fifteen global colour roles (in the order the
// initialisation file addresses them).

#include <array>
#include <cstdint>

namespace bwx {

using ScreenAttribute = std::uint8_t;

enum class Role : int {
  MessageBox,
  StatusBox,
  TitleLine,
  KeyRuler,
  KeyLabel,
  KeyLabelOff,
  Dialog,
  Spare,
  InputField,
  ListWindow,
  ListText,
  ListSelected,
  HelpWindow,
  HelpText,
  HelpSelected,
  Count
};

struct ColourRoles {
  std::array<ScreenAttribute, static_cast<int>(Role::Count)> attr = {
      0x4E, 0x2E, 0x70, 0x07, 0x30, 0x37, 0x70, 0x7F, 0x3F, 0x30, 0x31, 0x0F, 0x20, 0x2E, 0x0F};
  ScreenAttribute operator[](Role r) const { return attr[static_cast<int>(r)]; }
  ScreenAttribute& operator[](Role r) { return attr[static_cast<int>(r)]; }
};

// The seven colour roles each pane carries, in this order.
enum class PaneRole : int { TitleOff, TitleOn, Text, Cursor, Block, Highlight, Edit, Count };
using PaneColours = std::array<ScreenAttribute, static_cast<int>(PaneRole::Count)>;

}  // namespace bwx

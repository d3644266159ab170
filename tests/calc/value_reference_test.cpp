/*
 * Checks that a reference such as DASVAL!(1,2) is recognised by the symbol it starts with, and
 * that it is split into symbol, card and slot.
 */
#include "calc/value_reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtx {
namespace {

// An opening parenthesis must follow DASVAL! directly and only once, while the closing one may be
// missing.
TEST(CheckValueReference, PassesOnlyAReferenceThatStartsWithItsSymbol) {
    const std::vector<std::pair<std::string, char>> cases{
        {"DASVAL!(1,2)", 'Y'},  {"PIOIOINST!(2,16)", 'Y'}, {"TM&", 'Y'},
        {"RESINS!(0,16)", 'Y'}, {"XDASVAL!(1,2)", 'N'},    {"DASVAL!(1,2", 'Y'},
        {"DASVAL!1,2)", 'N'},   {"DASVAL!)1,2(", 'N'},     {"DASVAL!((1,2))", 'N'},
        {"FOO(1,2)", 'N'},
    };
    for (const auto& [inner, expected] : cases) {
        EXPECT_EQ(CheckValueReference(inner), expected) << inner;
    }
}

TEST(ReadValueReference, TakesSymbolCardAndSlot) {
    const auto reference = ReadValueReference("MTH20INST!(3,20)");
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->symbol, value_symbol::kMthermInstant);
    EXPECT_EQ(reference->card, 3);
    EXPECT_EQ(reference->slot, 20);
    // TM& is written without card and slot, so just its symbol is compared.
    EXPECT_EQ(ReadValueReference("TM&")->symbol, value_symbol::kElapsedTime);
    const auto unclosed = ReadValueReference("DASVAL!(1,2");
    ASSERT_TRUE(unclosed.has_value());
    EXPECT_EQ(unclosed->card, 1);
    EXPECT_EQ(unclosed->slot, 2) << "the slot runs to the end";
}

}  // namespace
}  // namespace vtx

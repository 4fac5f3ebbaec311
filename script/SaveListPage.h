// One page of the save list: the label and the comment of its ten rows,
// stored byte for byte as the page file "save/svl%02d.dat".
#pragma once

#include <cstddef>
#include <type_traits>

struct SaveListPage {
    static constexpr int kRows = 10;
    static constexpr int kTextLength = 64;

    char label[kRows][kTextLength];    // "No.%02d\n" and the date and time of the save
    char comment[kRows][kTextLength];  // the start of the message on screen
};

static_assert(std::is_standard_layout_v<SaveListPage> && std::is_trivially_copyable_v<SaveListPage>);
static_assert(sizeof(SaveListPage) == 1280);
static_assert(offsetof(SaveListPage, label) == 0);
static_assert(offsetof(SaveListPage, comment) == 640);

#include "dialog/dialog.h"

int main() {
    dialog::write_line("Nase kalkulacka (obsah)");
    dialog::write_line("pro vypocet kruhu zadejte - a");
    dialog::write_line("pro vypocet kvadru/krychle - b");
    dialog::write_prompt("vase odpoved: ");
    // When the input ends before any letter, the choice is NUL and gets the wrong-choice line.
    switch (dialog::read_choice()) {
        case 'a': dialog::run_circle_dialog(); break;
        case 'b': dialog::run_cuboid_dialog(); break;
        default: dialog::write_line("Zadal jsi spatnou volbu."); break;
    }
    return 0;
}

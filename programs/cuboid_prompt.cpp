#include "dialog/dialog.h"

int main() {
    dialog::write_line("Vypocet obsahu kvadru/krychle");
    dialog::write_prompt("Dej mi rozmer a: ");
    // The edge is read and not used: the program ends here.
    static_cast<void>(dialog::read_whole());
    return 0;
}

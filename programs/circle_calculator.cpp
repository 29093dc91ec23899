/*
 * Holds one circle dialog, then reports success whatever was typed.
 */
#include "dialog/dialog.h"

int main() {
    dialog::run_circle_dialog();
    return 0;
}

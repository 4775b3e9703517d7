/*
 * Hands the command line to App::Main and returns its status.
 */
#include "app/App.h"

int main(int argc, char** argv) {
    return liftoff::App::Main(argc, argv);
}

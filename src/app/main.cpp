#include "app/App.h"

int main(int argc, char** argv) { return vantor::RunApp(argc, argv); }

// The tool's window. It reads no arguments and exits with the headless
// command's code for its last run (app/CodigoDeSaida.h): 0 before any.

#include "app/Programa.h"

int main(int argc, char** argv)
{
    return executarPrograma(argc, argv);
}

#pragma once
// One frame of an open choice list: keyboard focus, the buttons' over and
// pressed images, and taking a choice with the mouse or Enter.
class CSCRIPT;

void RunChoicePass(CSCRIPT& script);

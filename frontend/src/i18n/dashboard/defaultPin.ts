/**
 * The built-in default PIN of the operator accounts: the PIN of the administrator that a new
 * database starts with, which the login asks to replace and no operator may choose. The back
 * end holds the same four characters; the login hint and the forced-change texts name it.
 */
export const builtInDefaultPin = '0000';

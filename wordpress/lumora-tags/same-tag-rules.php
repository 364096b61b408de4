<?php
/**
 * Made by the build from the core's rules of the same tag: each rule's
 * first and last code point, what they become (0: left out, 32: a space),
 * and whether the code points after the first follow it.
 *
 * @package Lumora_Tags
 */

return array(
@SAME_TAG_RULES@
);

<?php
/**
 * Made by the build: what panel.js needs of WordPress, the version, the
 * core's limit on a keyword list in bytes, and a name for the rules of the
 * same tag (same-tag-rules.php) and the table its keys are kept in.
 *
 * @package Lumora_Tags
 */

return array(
	'dependencies' => array( 'wp-plugins', 'wp-editor', 'wp-edit-post', 'wp-element', 'wp-data', 'wp-api-fetch', 'wp-preferences', 'wp-i18n' ),
	'version'      => '@VERSION@',
	'keywordBytes' => @LONGEST_KEYWORDS@,
	'keyRules'     => '@KEY_RULES@',
);

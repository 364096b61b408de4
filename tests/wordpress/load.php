<?php
/*
 * Loads the test site's WordPress in php-cli, as a request to the site
 * would: the scripts of these tests start with it.
 */
$_SERVER['HTTP_HOST'] = trim(file_get_contents(getenv('LUMORA_WP_SITE') . '/address'));
$_SERVER['REQUEST_URI'] = '/';
$_SERVER['SERVER_PROTOCOL'] = 'HTTP/1.1';
define('WP_INSTALLING', defined('LUMORA_INSTALLING'));
require getenv('LUMORA_WP_SITE') . '/wordpress/wp-load.php';

<?php
/**
 * Plugin Name:       Lumora Tags
 * Description:       Tags that WordPress keeps exactly, for Persian sites: tick subject categories and press Add in the block editor's panel, the classic editor's box or the Posts list's bulk action; the site's keyword list and the rows of each category under Settings, Lumora, where the site may tag every post as it is published; one spelling per tag and old posts tagged in the background under Tools, Lumora duplicate tags.
 * Version:           @VERSION@
 * Requires at least: 6.1
 * Requires PHP:      7.4
 * Author:            Lumora Team
 * License:           GPLv2 or later
 * License URI:       https://www.gnu.org/licenses/gpl-2.0.html
 * Text Domain:       lumora-tags
 * Domain Path:       /languages
 *
 * @package Lumora_Tags
 */

defined( 'ABSPATH' ) || exit;

require __DIR__ . '/duplicates.php';

/**
 * Activation: the keys of the site's tags (those made while the plugin was
 * off among them) made for a few seconds now, the rest in the background.
 */
function lumora_tags_activate() {
	lumora_tags_keys_ready();
	update_option( LUMORA_TAGS_KEYS_FILLED, '', true );
	if ( null === lumora_tags_fill_keys( 2 ) ) {
		lumora_tags_schedule_fill();
	}
}
register_activation_hook( __FILE__, 'lumora_tags_activate' );

/**
 * Deactivation: no filling left waiting.
 */
function lumora_tags_deactivate() {
	wp_clear_scheduled_hook( 'lumora_tags_fill_keys' );
	wp_clear_scheduled_hook( 'lumora_tags_backfill' );
}
register_deactivation_hook( __FILE__, 'lumora_tags_deactivate' );

/**
 * The PHP strings' translations, shipped in languages/ (a language pack,
 * where there is one, comes first).
 */
function lumora_tags_load_textdomain() {
	load_plugin_textdomain( 'lumora-tags', false, dirname( plugin_basename( __FILE__ ) ) . '/languages' );
}
add_action( 'init', 'lumora_tags_load_textdomain' );

/*
 * The panel and its WebAssembly module load only where a post is edited or
 * listed, for users who may edit and tag it. The plugin keeps its settings
 * and the merged tags' addresses in options and each tag's key of the same
 * tag in a table of its own (duplicates.php); the editor keeps whether a
 * user has met the panel among that user's preferences. uninstall.php
 * takes all of it out.
 */

// The site's keyword list, as the core writes it (UTF-8 CSV); none: the
// built-in list.
const LUMORA_TAGS_KEYWORDS = 'lumora_tags_keywords';
// At most this many of Lumora's tags a post (none: no limit), and whether to
// put on only tags the site already has.
const LUMORA_TAGS_MAX_TAGS      = 'lumora_tags_max_tags';
const LUMORA_TAGS_EXISTING_ONLY = 'lumora_tags_existing_only';

require __DIR__ . '/tagging.php';

/**
 * What the build wrote of the panel: its dependencies, the version and the
 * core's limit on a keyword list.
 *
 * @return array The build's facts.
 */
function lumora_tags_asset() {
	static $asset = null;
	if ( null === $asset ) {
		$asset = include __DIR__ . '/panel-asset.php';
	}
	return $asset;
}

/**
 * The site's keyword list when it is within the core's limit, else none:
 * a list stored before the limit held, or put there by other means, would
 * reach every author's screen only to be refused by the core there.
 *
 * @return string The list, or '' for the built-in one.
 */
function lumora_tags_keywords() {
	$asset = lumora_tags_asset();
	$list  = get_option( LUMORA_TAGS_KEYWORDS, '' );
	return is_string( $list ) && strlen( $list ) <= $asset['keywordBytes'] ? $list : '';
}

/**
 * The core's module and its script, for the panel and the settings page.
 *
 * @param array $asset The build's facts (panel-asset.php).
 */
function lumora_tags_register_core( $asset ) {
	wp_register_script( 'lumora-tags-core', plugins_url( 'core_module.js', __FILE__ ), array(), $asset['version'], true );
}
/**
 * The data a script starts from, before it in the page. The keyword list
 * is the site's own text: with "<", ">" and "&" written as \u escapes, no
 * keyword can end the script or open a comment around the rest of the page.
 *
 * @param string $handle The script's handle.
 * @param array  $data   What the script starts from.
 */
function lumora_tags_script_data( $handle, $data ) {
	wp_add_inline_script(
		$handle,
		'window.lumoraTags = ' . wp_json_encode( $data, JSON_HEX_TAG | JSON_HEX_AMP ) . ';',
		'before'
	);
}
/**
 * Whether the panel belongs on this post's edit screen: a post with tags
 * that the user may edit and tag.
 *
 * @param WP_Post|null $post The post.
 * @return bool Whether the panel belongs there.
 */
function lumora_tags_panel_wanted( $post ) {
	if ( ! $post || ! current_user_can( 'edit_post', $post->ID ) ||
		! is_object_in_taxonomy( $post->post_type, 'post_tag' ) ) {
		return false;
	}
	return current_user_can( get_taxonomy( 'post_tag' )->cap->assign_terms );
}

/**
 * The panel's script, shared by both editors, and its settings; then the
 * editor's own script (`block` or `classic`) on top of it.
 *
 * @param string   $editor       block, classic, bulk or tools.
 * @param string[] $dependencies The editor's own scripts.
 * @param int[]    $rows         The rows the post's categories start with ticked.
 */
function lumora_tags_enqueue( $editor, $dependencies, $rows = array() ) {
	$asset = lumora_tags_asset();
	lumora_tags_register_core( $asset );
	wp_enqueue_script(
		'lumora-tags-panel',
		plugins_url( 'panel.js', __FILE__ ),
		array( 'lumora-tags-core', 'wp-element', 'wp-i18n', 'wp-api-fetch' ),
		$asset['version'],
		true
	);
	wp_enqueue_script(
		"lumora-tags-$editor",
		plugins_url( "$editor.js", __FILE__ ),
		array_merge( array( 'lumora-tags-panel' ), $dependencies ),
		$asset['version'],
		true
	);
	// The panel's own few words in English, translated by WordPress (the
	// Persian translation ships in languages/); its labels are the core's.
	// Each place with words of its own sets its own translations.
	wp_set_script_translations( 'lumora-tags-panel', 'lumora-tags', __DIR__ . '/languages' );
	lumora_tags_script_data(
		'lumora-tags-panel',
		array(
			'module'       => plugins_url( 'lumora.wasm', __FILE__ ),
			'keywords'     => lumora_tags_keywords(),
			'maxTags'      => (int) get_option( LUMORA_TAGS_MAX_TAGS, 0 ),
			'existingOnly' => '1' === get_option( LUMORA_TAGS_EXISTING_ONLY, '' ),
			'rows'         => $rows,
		)
	);
	wp_enqueue_style( 'lumora-tags-panel', plugins_url( 'panel.css', __FILE__ ), array(), $asset['version'] );
}

/**
 * The panel in the block editor's sidebar, where it belongs.
 */
function lumora_tags_enqueue_block_panel() {
	$post = get_post();
	if ( lumora_tags_panel_wanted( $post ) ) {
		$asset = lumora_tags_asset();
		lumora_tags_enqueue( 'block', $asset['dependencies'], lumora_tags_post_rows( $post->ID ) );
	}
}
add_action( 'enqueue_block_editor_assets', 'lumora_tags_enqueue_block_panel' );

/**
 * The classic edit screen (where a site turns the block editor off, as the
 * Classic Editor plugin does through use_block_editor_for_post): the same
 * panel as a box beside the Tags box, whose form saves the tags.
 *
 * @param string  $post_type The post's type.
 * @param WP_Post $post      The post.
 */
function lumora_tags_add_classic_box( $post_type, $post ) {
	if ( ! $post instanceof WP_Post || use_block_editor_for_post( $post ) || ! lumora_tags_panel_wanted( $post ) ) {
		return;
	}
	add_meta_box(
		'lumora-tags-box',
		__( 'Lumora tags', 'lumora-tags' ),
		function () {
			echo '<div id="lumora-classic"></div>';
		},
		null,
		'side',
		'default',
		array( '__back_compat_meta_box' => true )
	);
	lumora_tags_enqueue( 'classic', array( 'jquery', 'tags-box' ), lumora_tags_post_rows( $post->ID ) );
}
add_action( 'add_meta_boxes', 'lumora_tags_add_classic_box', 10, 2 );

/**
 * The Posts list's bulk action "Lumora tags", for users who may tag posts:
 * the chosen posts tagged one by one in the browser (bulk.js).
 *
 * @param array $actions The Posts list's bulk actions.
 * @return array The actions, with Lumora tags.
 */
function lumora_tags_bulk_action( $actions ) {
	if ( current_user_can( get_taxonomy( 'post_tag' )->cap->assign_terms ) ) {
		$actions['lumora-tags'] = __( 'Lumora tags', 'lumora-tags' );
	}
	return $actions;
}
add_filter( 'bulk_actions-edit-post', 'lumora_tags_bulk_action' );

/**
 * The bulk action's dialog, on the Posts list.
 *
 * @param string $hook The admin page.
 */
function lumora_tags_enqueue_bulk( $hook ) {
	if ( 'edit.php' === $hook && 'post' === get_current_screen()->post_type &&
		current_user_can( get_taxonomy( 'post_tag' )->cap->assign_terms ) ) {
		lumora_tags_enqueue( 'bulk', array( 'jquery' ) );
		wp_set_script_translations( 'lumora-tags-bulk', 'lumora-tags', __DIR__ . '/languages' );
	}
}
add_action( 'admin_enqueue_scripts', 'lumora_tags_enqueue_bulk' );

/**
 * Settings, Lumora: the site's keyword list, for users who may manage
 * options. The core (the same module, in the browser) reads the chosen file
 * and shows any problem by row and column; only the list as the core writes
 * it is sent and kept. The panel reads it with the core again on every load.
 * Both forms go through the Settings API (options.php checks the nonce and
 * the capability); the callbacks below hold what it stores.
 */
function lumora_tags_add_settings_page() {
	add_options_page( __( 'Lumora', 'lumora-tags' ), __( 'Lumora', 'lumora-tags' ), 'manage_options', 'lumora-tags', 'lumora_tags_settings_page' );
}
add_action( 'admin_menu', 'lumora_tags_add_settings_page' );

/**
 * The three settings, each with the callback that holds what it stores.
 */
function lumora_tags_register_settings() {
	register_setting(
		'lumora_tags_keywords',
		LUMORA_TAGS_KEYWORDS,
		array(
			'type'              => 'string',
			'default'           => '',
			'sanitize_callback' => 'lumora_tags_sanitize_keywords',
		)
	);
	register_setting(
		'lumora_tags_limits',
		LUMORA_TAGS_MAX_TAGS,
		array(
			'type'              => 'integer',
			'default'           => 0,
			'sanitize_callback' => 'lumora_tags_sanitize_max_tags',
		)
	);
	register_setting(
		'lumora_tags_limits',
		LUMORA_TAGS_EXISTING_ONLY,
		array(
			'type'              => 'string',
			'default'           => '',
			'sanitize_callback' => 'lumora_tags_sanitize_existing_only',
		)
	);
}
add_action( 'admin_init', 'lumora_tags_register_settings' );

/**
 * What a save did, once: WordPress sanitises a new option twice, on
 * updating and on adding it.
 *
 * @param string $setting The option.
 * @param string $code    The notice's code.
 * @param string $message Its words.
 * @param string $type    success or error.
 */
function lumora_tags_say( $setting, $code, $message, $type ) {
	foreach ( get_settings_errors( $setting ) as $said ) {
		if ( $said['code'] === $code ) {
			return;
		}
	}
	add_settings_error( $setting, $code, esc_html( $message ), $type );
}

/**
 * The list as the core wrote it in the browser (UTF-8, within the core's
 * limit); empty: the built-in list. Anything else keeps the stored list.
 *
 * @param mixed $value What was sent.
 * @return string What to store.
 */
function lumora_tags_sanitize_keywords( $value ) {
	$asset = lumora_tags_asset();
	$kept  = get_option( LUMORA_TAGS_KEYWORDS, '' );
	if ( ! is_string( $value ) || wp_check_invalid_utf8( $value ) !== $value ) {
		lumora_tags_say( LUMORA_TAGS_KEYWORDS, 'lumora-refused', __( 'Nothing was saved: the list did not come as the core checks it (JavaScript is needed).', 'lumora-tags' ), 'error' );
		return $kept;
	}
	if ( strlen( $value ) > $asset['keywordBytes'] ) {
		lumora_tags_say( LUMORA_TAGS_KEYWORDS, 'lumora-large', lumora_tags_too_large( $asset ), 'error' );
		return $kept;
	}
	if ( '' === $value ) {
		lumora_tags_say( LUMORA_TAGS_KEYWORDS, 'lumora-builtin', __( 'The built-in list is in use again.', 'lumora-tags' ), 'success' );
	} else {
		lumora_tags_say( LUMORA_TAGS_KEYWORDS, 'lumora-saved', __( 'The keyword list is saved: every author now sees its categories.', 'lumora-tags' ), 'success' );
	}
	return $value;
}

/**
 * Why a list larger than the core's limit was not saved.
 *
 * @param array $asset The build's facts.
 * @return string The sentence.
 */
function lumora_tags_too_large( $asset ) {
	return sprintf(
		/* translators: %s: the largest keyword list, as "4 MB" */
		__( 'Nothing was saved: the list is larger than %s, the most a keyword list may take.', 'lumora-tags' ),
		size_format( $asset['keywordBytes'] )
	);
}

/**
 * A whole number from 1; empty: no limit (0). Anything else keeps the
 * stored number.
 *
 * @param mixed $value What was sent.
 * @return int What to store.
 */
function lumora_tags_sanitize_max_tags( $value ) {
	$most = is_scalar( $value ) ? trim( (string) $value ) : '-';
	if ( '' === $most ) {
		return 0;
	}
	if ( ctype_digit( $most ) && strlen( $most ) < 10 && (int) $most >= 1 ) {
		return (int) $most;
	}
	lumora_tags_say( LUMORA_TAGS_MAX_TAGS, 'lumora-number', __( '"At most" takes a whole number from 1, or nothing for no limit: it was left as it was.', 'lumora-tags' ), 'error' );
	return (int) get_option( LUMORA_TAGS_MAX_TAGS, 0 );
}

/**
 * Whether to put on only the site's own tags: '1' or ''.
 *
 * @param mixed $value What was sent.
 * @return string What to store.
 */
function lumora_tags_sanitize_existing_only( $value ) {
	return empty( $value ) ? '' : '1';
}

/**
 * The settings page's script and the list it starts from.
 *
 * @param string $hook The admin page.
 */
function lumora_tags_enqueue_settings( $hook ) {
	if ( 'settings_page_lumora-tags' !== $hook ) {
		return;
	}
	$asset = lumora_tags_asset();
	lumora_tags_register_core( $asset );
	wp_enqueue_script( 'lumora-tags-settings', plugins_url( 'settings.js', __FILE__ ), array( 'lumora-tags-core', 'wp-i18n' ), $asset['version'], true );
	wp_set_script_translations( 'lumora-tags-settings', 'lumora-tags', __DIR__ . '/languages' );
	lumora_tags_script_data(
		'lumora-tags-settings',
		array(
			'module'   => plugins_url( 'lumora.wasm', __FILE__ ),
			'keywords' => lumora_tags_keywords(),
		)
	);
}
add_action( 'admin_enqueue_scripts', 'lumora_tags_enqueue_settings' );

/**
 * Settings, Lumora.
 */
function lumora_tags_settings_page() {
	if ( ! current_user_can( 'manage_options' ) ) {
		return;
	}
	$max_tags = (int) get_option( LUMORA_TAGS_MAX_TAGS, 0 );
	$own      = '' !== get_option( LUMORA_TAGS_KEYWORDS, '' );
	// A stored list over the limit (kept by an earlier version) is not used.
	$unused = $own && '' === lumora_tags_keywords();
	?>
	<div class="wrap" id="lumora-settings">
		<h1><?php esc_html_e( 'Lumora', 'lumora-tags' ); ?></h1>
		<div id="lumora-settings-status" role="status"></div>
		<div id="lumora-settings-alert" role="alert"><?php echo $unused ? '<p>' . esc_html__( 'The stored keyword list is larger than a keyword list may be, so authors get the built-in list: choose a smaller file, or the built-in list.', 'lumora-tags' ) . '</p>' : ''; ?></div>
		<h2><?php esc_html_e( 'Keyword list', 'lumora-tags' ); ?></h2>
		<p id="lumora-keywords-in-use">
			<?php echo $own ? esc_html__( 'The site uses its own keyword list.', 'lumora-tags' ) : esc_html__( 'The site uses the built-in list.', 'lumora-tags' ); ?>
		</p>
		<p><?php esc_html_e( 'A table saved from a spreadsheet (CSV or tab-separated text): a header row naming the columns category, keyword and optionally english, then one keyword a row; {title} in a keyword puts the title there.', 'lumora-tags' ); ?></p>
		<form method="post" action="options.php">
			<?php settings_fields( 'lumora_tags_keywords' ); ?>
			<p>
				<label for="lumora-keywords-file"><?php esc_html_e( 'Keyword file', 'lumora-tags' ); ?></label>
				<input type="file" id="lumora-keywords-file" accept=".csv,.tsv,.txt,text/csv,text/plain">
				<textarea name="<?php echo esc_attr( LUMORA_TAGS_KEYWORDS ); ?>" id="lumora-keywords-text" hidden></textarea>
				<textarea name="<?php echo esc_attr( LUMORA_TAGS_ROWS ); ?>" id="lumora-keywords-rows" hidden></textarea>
			</p>
			<p><button type="submit" id="lumora-keywords-save" class="button button-primary" disabled><?php esc_html_e( 'Save the keyword list', 'lumora-tags' ); ?></button></p>
		</form>
		<form method="post" action="options.php">
			<?php settings_fields( 'lumora_tags_keywords' ); ?>
			<input type="hidden" name="<?php echo esc_attr( LUMORA_TAGS_KEYWORDS ); ?>" value="">
			<p><button type="submit" id="lumora-keywords-builtin" class="button"<?php disabled( ! $own ); ?>><?php esc_html_e( 'Use the built-in list', 'lumora-tags' ); ?></button></p>
		</form>
		<h2><?php esc_html_e( 'A few good tags', 'lumora-tags' ); ?></h2>
		<form method="post" action="options.php">
			<?php settings_fields( 'lumora_tags_limits' ); ?>
			<p>
				<label for="lumora-max-tags"><?php esc_html_e( 'At most this many tags a post (empty: no limit)', 'lumora-tags' ); ?></label>
				<input type="number" id="lumora-max-tags" name="<?php echo esc_attr( LUMORA_TAGS_MAX_TAGS ); ?>" min="1" step="1" class="small-text" value="<?php echo $max_tags > 0 ? esc_attr( (string) $max_tags ) : ''; ?>">
			</p>
			<p>
				<label><input type="checkbox" id="lumora-existing-only" name="<?php echo esc_attr( LUMORA_TAGS_EXISTING_ONLY ); ?>" value="1"<?php checked( '1', get_option( LUMORA_TAGS_EXISTING_ONLY, '' ) ); ?>>
				<?php esc_html_e( 'Put on only tags the site already has (make none)', 'lumora-tags' ); ?></label>
			</p>
			<p><button type="submit" id="lumora-settings-save" class="button button-primary"><?php esc_html_e( 'Save the tag settings', 'lumora-tags' ); ?></button></p>
		</form>
		<?php lumora_tags_tagging_form(); ?>
	</div>
	<?php
}

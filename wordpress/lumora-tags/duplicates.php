<?php
/**
 * One tag, one spelling: the site's tags found by the key of the same tag
 * (the core's rules, given to this server by the build), and the archive
 * addresses of tags merged into another kept answering with a redirect to
 * it. Merging itself is the core's, in the browser (Tools, Lumora
 * duplicate tags) or in lumora-tags.
 *
 * @package Lumora_Tags
 */

defined( 'ABSPATH' ) || exit;

// Merged tags' slugs and the tag each was merged into: kept when the plugin
// is turned off, so the addresses redirect again when it is back.
const LUMORA_TAGS_MERGED = 'lumora_tags_merged';

/**
 * A name's key: the core's rules, applied as the core applies them.
 *
 * @param string $name A tag's name.
 * @return string Its key.
 */
function lumora_tags_same_tag_key( $name ) {
	static $rules = null;
	if ( null === $rules ) {
		$rules = include __DIR__ . '/same-tag-rules.php';
	}
	$key   = '';
	$space = false;
	foreach ( preg_split( '//u', (string) $name, -1, PREG_SPLIT_NO_EMPTY ) as $char ) {
		$unit = mb_ord( $char, 'UTF-8' );
		foreach ( $rules as $rule ) {
			if ( $unit >= $rule[0] && $unit <= $rule[1] ) {
				$unit = $rule[3] ? $rule[2] + $unit - $rule[0] : $rule[2];
				break;
			}
		}
		if ( 0 === $unit ) {
			continue;
		}
		if ( 32 === $unit ) {
			$space = '' !== $key;
			continue;
		}
		$key  .= ( $space ? ' ' : '' ) . mb_chr( $unit, 'UTF-8' );
		$space = false;
	}
	return $key;
}

/**
 * Every tag by its key (of its name as shown: WordPress keeps "&" as an
 * entity), kept until a tag is made, changed or deleted.
 *
 * @return array Tag IDs by key.
 */
function lumora_tags_tags_by_key() {
	$cached = get_transient( 'lumora_tags_keys' );
	if ( is_array( $cached ) ) {
		return $cached;
	}
	$keys  = array();
	$terms = get_terms(
		array(
			'taxonomy'   => 'post_tag',
			'hide_empty' => false,
		)
	);
	foreach ( $terms as $term ) {
		$keys[ lumora_tags_same_tag_key( html_entity_decode( $term->name, ENT_QUOTES, 'UTF-8' ) ) ][] = $term->term_id;
	}
	set_transient( 'lumora_tags_keys', $keys, DAY_IN_SECONDS );
	return $keys;
}

/**
 * The tags by key, forgotten when a tag is made, changed or deleted.
 */
function lumora_tags_forget_keys() {
	delete_transient( 'lumora_tags_keys' );
}
add_action( 'created_post_tag', 'lumora_tags_forget_keys' );
add_action( 'edited_post_tag', 'lumora_tags_forget_keys' );
add_action( 'delete_post_tag', 'lumora_tags_forget_keys' );

/**
 * The routes the core asks this site: the spellings of keys, and merges.
 */
function lumora_tags_register_routes() {
	// The tags of these keys, for a user who may put tags on posts: the core
	// chooses among them and puts one on instead of making another spelling.
	register_rest_route(
		'lumora-tags/v1',
		'/spellings',
		array(
			'methods'             => 'GET',
			'permission_callback' => function () {
				return current_user_can( get_taxonomy( 'post_tag' )->cap->assign_terms );
			},
			'args'                => array(
				'keys' => array(
					'type'     => 'array',
					'items'    => array( 'type' => 'string' ),
					'maxItems' => 1000,
					'required' => true,
				),
			),
			'callback'            => function ( $request ) {
				$by_key = lumora_tags_tags_by_key();
				$found  = array();
				foreach ( array_unique( $request['keys'] ) as $key ) {
					foreach ( $by_key[ $key ] ?? array() as $id ) {
						$term    = get_term( $id, 'post_tag' );
						$found[] = array(
							'id'    => $term->term_id,
							'name'  => $term->name,
							'count' => (int) $term->count,
						);
					}
				}
				return $found;
			},
		)
	);
	// Merges, recorded before their merged tags are deleted: the merged
	// tags' slugs then lead to the kept tags.
	register_rest_route(
		'lumora-tags/v1',
		'/merged',
		array(
			'methods'             => 'POST',
			'permission_callback' => function () {
				return current_user_can( get_taxonomy( 'post_tag' )->cap->manage_terms );
			},
			'args'                => array(
				'merges' => array(
					'type'     => 'array',
					'maxItems' => 1000,
					'required' => true,
					'items'    => array(
						'type'                 => 'object',
						'additionalProperties' => false,
						'properties'           => array(
							'keep'   => array(
								'type'     => 'integer',
								'minimum'  => 1,
								'required' => true,
							),
							'merged' => array(
								'type'     => 'array',
								'items'    => array(
									'type'    => 'integer',
									'minimum' => 1,
								),
								'maxItems' => 1000,
								'required' => true,
							),
						),
					),
				),
			),
			'callback'            => 'lumora_tags_record_merges',
		)
	);
}

/**
 * Records merges: each merged tag's slug leads to its kept tag.
 *
 * @param WP_REST_Request $request The merges.
 * @return array|WP_Error How many were recorded, or why none.
 */
function lumora_tags_record_merges( $request ) {
	$merged   = get_option( LUMORA_TAGS_MERGED, array() );
	$merged   = is_array( $merged ) ? $merged : array();
	$recorded = 0;
	foreach ( $request['merges'] as $merge ) {
		$keep = get_term( $merge['keep'], 'post_tag' );
		if ( ! $keep instanceof WP_Term ) {
			return new WP_Error( 'lumora_no_kept_tag', __( 'A kept tag is not on the site.', 'lumora-tags' ), array( 'status' => 400 ) );
		}
		$gone = array();
		foreach ( $merge['merged'] as $id ) {
			$term = get_term( $id, 'post_tag' );
			if ( $term instanceof WP_Term && $term->term_id !== $keep->term_id ) {
				$merged[ $term->slug ] = $keep->term_id;
				$gone[]                = $term->term_id;
			}
		}
		// Tags merged earlier into one merged now lead to the kept tag.
		foreach ( $merged as $slug => $id ) {
			if ( in_array( (int) $id, $gone, true ) ) {
				$merged[ $slug ] = $keep->term_id;
			}
		}
		unset( $merged[ $keep->slug ] );
		$recorded += count( $gone );
	}
	update_option( LUMORA_TAGS_MERGED, $merged, false );
	return array( 'recorded' => $recorded );
}
add_action( 'rest_api_init', 'lumora_tags_register_routes' );

/**
 * A merged tag's archive (/tag/OLD-SLUG/ or ?tag=OLD-SLUG) moved for good to
 * the kept tag's.
 */
function lumora_tags_redirect_merged() {
	$slug = get_query_var( 'tag' );
	if ( ! is_404() || ! is_string( $slug ) || '' === $slug ) {
		return;
	}
	$merged = get_option( LUMORA_TAGS_MERGED, array() );
	$slug   = sanitize_title( urldecode( $slug ) );
	if ( ! is_array( $merged ) || ! isset( $merged[ $slug ] ) ) {
		return;
	}
	$link = get_term_link( (int) $merged[ $slug ], 'post_tag' );
	if ( is_string( $link ) ) {
		wp_safe_redirect( $link, 301 );
		exit;
	}
}
add_action( 'template_redirect', 'lumora_tags_redirect_merged' );

/**
 * Tools, Lumora duplicate tags: for users who may manage tags. The page is
 * a frame; tools.js reads the site's tags through the core, shows its groups
 * and merges the checked ones, as lumora-tags --duplicates --merge does.
 */
function lumora_tags_add_tools_page() {
	add_management_page(
		__( 'Lumora duplicate tags', 'lumora-tags' ),
		__( 'Lumora duplicate tags', 'lumora-tags' ),
		get_taxonomy( 'post_tag' )->cap->manage_terms,
		'lumora-duplicates',
		'lumora_tags_tools_page'
	);
}
add_action( 'admin_menu', 'lumora_tags_add_tools_page' );

/**
 * The Tools page's script.
 *
 * @param string $hook The admin page.
 */
function lumora_tags_enqueue_tools( $hook ) {
	if ( 'tools_page_lumora-duplicates' === $hook ) {
		lumora_tags_enqueue( 'tools', array() );
		wp_set_script_translations( 'lumora-tags-tools', 'lumora-tags', __DIR__ . '/languages' );
	}
}
add_action( 'admin_enqueue_scripts', 'lumora_tags_enqueue_tools' );

/**
 * Tools, Lumora duplicate tags: the frame that tools.js fills.
 */
function lumora_tags_tools_page() {
	if ( ! current_user_can( get_taxonomy( 'post_tag' )->cap->manage_terms ) ) {
		return;
	}
	?>
	<div class="wrap" id="lumora-tools">
		<h1><?php esc_html_e( 'Lumora duplicate tags', 'lumora-tags' ); ?></h1>
		<p id="lumora-duplicates-about"></p>
		<table id="lumora-duplicates" class="widefat striped">
			<thead><tr><th scope="col" id="lumora-duplicates-merge-column"></th><th scope="col" id="lumora-duplicates-keep-column"></th></tr></thead>
			<tbody></tbody>
		</table>
		<p>
			<button type="button" id="lumora-merge" class="button button-primary" disabled></button>
		</p>
		<div id="lumora-merge-progress" role="progressbar" aria-valuemin="0" aria-valuenow="0" aria-valuemax="0" hidden><span></span></div>
		<div id="lumora-duplicates-status" role="status"></div>
	</div>
	<?php
}
